#include "Profiles.h"

#include "AtomicFile.h"
#include "RegularFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QString kArray = QStringLiteral("profile");
const QString kRetired = QStringLiteral("folders/retired");
const QString kFolderPrefix = QStringLiteral("child");

std::optional<Profiles::Profile>& ActiveProfile()
{
    static std::optional<Profiles::Profile> active;
    return active;
}

bool IsOwnFolderName(const QString& folder)
{
    static const QRegularExpression form(QStringLiteral("^child[1-9][0-9]{0,5}$"));
    return form.match(folder).hasMatch();
}

bool SameName(const QString& a, const QString& b)
{
    return Profiles::Normalised(a).compare(Profiles::Normalised(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QString Profiles::Describe(Result result)
{
    switch (result) {
    case Result::Ok:
        return QStringLiteral("done");
    case Result::EmptyName:
        return QStringLiteral("the name is empty");
    case Result::NameTooLong:
        return QStringLiteral("the name is longer than %1 characters").arg(kNameLimit);
    case Result::NameNotPlainText:
        return QStringLiteral("the name holds characters that cannot be shown (control or format characters)");
    case Result::NameTaken:
        return QStringLiteral("a child of that name exists already");
    case Result::BadCode:
        return QStringLiteral("a code is 1 to %1 of the characters A-Z a-z 0-9 . _ - @ +").arg(kCodeLimit);
    case Result::BadPicture:
        return QStringLiteral("a picture is a number from 1 to %1").arg(kPictureCount);
    case Result::NotFound:
        return QStringLiteral("there is no child of that name");
    case Result::CannotWrite:
        return QStringLiteral("the list of children or the child's folder cannot be written");
    }
    return {};
}

namespace {

// The list is a few lines; a bigger file is not ours.
constexpr qint64 kMaxListBytes = 256 * 1024;

// QSettings reads and writes its format, but follows links, waits on FIFOs and writes in
// place: it only ever sees a private copy, and the list itself is read and replaced as
// every state file is (RegularFile::ReadState, AtomicFile).
QString PrivateCopy(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString copy = dir.filePath(QLatin1String(Profiles::kFileName));
    QFile out(copy);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        return {};
    return copy;
}

} // namespace

Profiles::Profiles(const QString& stateDir) : m_stateDir(stateDir)
{
    const QString file = QDir(stateDir).filePath(QLatin1String(kFileName));
    QByteArray bytes;
    if (!RegularFile::ReadState(file, kMaxListBytes, &bytes).IsOk())
        return;
    const QTemporaryDir dir;
    const QString copy = dir.isValid() ? PrivateCopy(dir, bytes) : QString();
    if (copy.isEmpty())
        return;
    QSettings ini(copy, QSettings::IniFormat);
    m_usedFolders = ini.value(kRetired).toStringList();
    const int n = ini.beginReadArray(kArray);
    for (int i = 0; i < n; ++i) {
        ini.setArrayIndex(i);
        Profile p;
        p.folder = ini.value(QStringLiteral("folder")).toString();
        p.name = Normalised(ini.value(QStringLiteral("name")).toString());
        bool pictureOk = false;
        p.picture = ini.value(QStringLiteral("picture")).toString().toInt(&pictureOk);
        p.code = ini.value(QStringLiteral("code")).toString();
        if (IsOwnFolderName(p.folder))
            m_usedFolders.append(p.folder);
        // A hand-edited entry that could name another place, or another child, is left out.
        const bool usable = IsOwnFolderName(p.folder) && CheckName(p.name) == Result::Ok
            && (p.code.isEmpty() || CheckCode(p.code) == Result::Ok) && !Find(p.name)
            && std::none_of(m_profiles.begin(), m_profiles.end(),
                            [&](const Profile& q) { return q.folder == p.folder; });
        if (!usable)
            continue;
        if (!pictureOk || p.picture < 0 || p.picture >= kPictureCount)
            p.picture = 0;
        m_profiles.append(p);
    }
    ini.endArray();
}

std::optional<Profiles::Profile> Profiles::Find(const QString& name) const
{
    for (const Profile& p : m_profiles)
        if (SameName(p.name, name))
            return p;
    return std::nullopt;
}

QString Profiles::FolderOf(const Profile& profile) const
{
    return QDir::cleanPath(QDir(m_stateDir).filePath(QStringLiteral("profiles/") + profile.folder));
}

QString Profiles::Normalised(const QString& name)
{
    return name.simplified();
}

Profiles::Result Profiles::CheckName(const QString& name)
{
    const QString n = Normalised(name);
    if (n.isEmpty())
        return Result::EmptyName;
    // A lone surrogate or a byte the locale could not read would show as a replacement mark.
    for (qsizetype i = 0; i < n.size(); ++i) {
        if (n[i].isHighSurrogate() && i + 1 < n.size() && n[i + 1].isLowSurrogate())
            ++i;
        else if (n[i].isSurrogate() || n[i] == QChar::ReplacementCharacter)
            return Result::NameNotPlainText;
    }
    const QList<uint> points = n.toUcs4();
    if (points.size() > kNameLimit)
        return Result::NameTooLong;
    for (uint c : points) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return Result::NameNotPlainText;
        default:
            break;
        }
    }
    return Result::Ok;
}

Profiles::Result Profiles::CheckCode(const QString& code)
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9._@+-]{1,%1}$").arg(kCodeLimit));
    return form.match(code).hasMatch() ? Result::Ok : Result::BadCode;
}

Profiles::Result Profiles::Add(const QString& name, const QString& code, int picture, Profile* made)
{
    const Result nameCheck = CheckName(name);
    if (nameCheck != Result::Ok)
        return nameCheck;
    if (!code.isEmpty() && CheckCode(code) != Result::Ok)
        return Result::BadCode;
    if (picture < -1 || picture >= kPictureCount)
        return Result::BadPicture;
    if (Find(name))
        return Result::NameTaken;

    Profile p;
    p.name = Normalised(name);
    p.code = code;
    p.folder = NewFolderName();
    if (picture == -1) {
        picture = 0;
        for (int candidate = 0; candidate < kPictureCount; ++candidate) {
            if (std::none_of(m_profiles.begin(), m_profiles.end(),
                             [&](const Profile& q) { return q.picture == candidate; })) {
                picture = candidate;
                break;
            }
        }
    }
    p.picture = picture;
    if (!QDir().mkpath(FolderOf(p)))
        return Result::CannotWrite;
    m_profiles.append(p);
    m_usedFolders.append(p.folder);
    if (!Save()) {
        m_profiles.removeLast();
        return Result::CannotWrite;
    }
    if (made)
        *made = p;
    return Result::Ok;
}

Profiles::Result Profiles::Remove(const QString& name)
{
    for (int i = 0; i < m_profiles.size(); ++i) {
        if (!SameName(m_profiles[i].name, name))
            continue;
        const Profile gone = m_profiles.takeAt(i);
        if (!Save()) {
            m_profiles.insert(i, gone);
            return Result::CannotWrite;
        }
        return Result::Ok;
    }
    return Result::NotFound;
}

bool Profiles::Save() const
{
    if (!QDir().mkpath(m_stateDir))
        return false;
    const QTemporaryDir dir;
    const QString copy = dir.isValid() ? PrivateCopy(dir, {}) : QString();
    if (copy.isEmpty())
        return false;
    QSettings ini(copy, QSettings::IniFormat);
    QStringList retired;
    for (const QString& folder : m_usedFolders)
        if (!retired.contains(folder)
            && std::none_of(m_profiles.begin(), m_profiles.end(), [&](const Profile& p) { return p.folder == folder; }))
            retired.append(folder);
    if (!retired.isEmpty())
        ini.setValue(kRetired, retired);
    ini.beginWriteArray(kArray, static_cast<int>(m_profiles.size()));
    for (int i = 0; i < m_profiles.size(); ++i) {
        ini.setArrayIndex(i);
        const Profile& p = m_profiles[i];
        ini.setValue(QStringLiteral("folder"), p.folder);
        ini.setValue(QStringLiteral("name"), p.name);
        ini.setValue(QStringLiteral("picture"), QString::number(p.picture));
        if (!p.code.isEmpty())
            ini.setValue(QStringLiteral("code"), p.code);
    }
    ini.endArray();
    ini.sync();
    if (ini.status() != QSettings::NoError)
        return false;
    QFile written(copy);
    if (!written.open(QIODevice::ReadOnly))
        return false;
    return AtomicFile::Write(QDir(m_stateDir).filePath(QLatin1String(kFileName)), written.readAll()).IsOk();
}

QString Profiles::NewFolderName() const
{
    // Never a folder another child had, nor one already on the disk: a new child starts
    // with nothing of anybody else's.
    for (int n = 1;; ++n) {
        const QString folder = kFolderPrefix + QString::number(n);
        if (m_usedFolders.contains(folder))
            continue;
        if (QFileInfo::exists(QDir(m_stateDir).filePath(QStringLiteral("profiles/") + folder)))
            continue;
        return folder;
    }
}

void Profiles::SetActive(const std::optional<Profile>& profile)
{
    ActiveProfile() = profile;
}

std::optional<Profiles::Profile> Profiles::Active()
{
    return ActiveProfile();
}

QString Profiles::ActiveCode()
{
    return ActiveProfile() ? ActiveProfile()->code : QString();
}
