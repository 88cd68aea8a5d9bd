#pragma once
// The children who share one computer: each has a profile (a name, one of the built-in
// pictures, optionally the code the classroom server knows the child by) and a folder of its
// own, `profiles/<folder>` of the state directory, which keeps that child's settings,
// progress, preferences, learning record and review book in their usual formats.
//
// The list lives in "profiles.ini" (Qt's INI format) of the state directory. Without it, or
// with no profile in it, there is no child to choose and the program keeps everything in the
// state directory itself, as it always did.
//
// Names and codes come from adults at the command line: a name is checked, compared without
// regard to case or surrounding blanks, shown as plain text and never used in a path. The
// folder names are made here ("child1", "child2", ...); one read from the file that does not
// have that form is refused with its profile.
#include <QList>
#include <QString>

#include <optional>

class Profiles {
public:
    static constexpr const char* kFileName = "profiles.ini";
    // The built-in pictures, numbered from 0.
    static constexpr int kPictureCount = 8;
    // Characters (code points) of a name and of a code.
    static constexpr int kNameLimit = 16;
    static constexpr int kCodeLimit = 64;

    struct Profile {
        QString folder;  // "child3": below profiles/ of the state directory
        QString name;    // as the child is called on the screen
        int picture = 0; // 0 .. kPictureCount - 1
        QString code;    // for the classroom server; empty when none
    };

    enum class Result {
        Ok,
        EmptyName,
        NameTooLong,
        NameNotPlainText, // control, format or unassigned characters
        NameTaken,
        BadCode,
        BadPicture,
        NotFound,
        CannotWrite,
    };
    // What an adult reads about a result (English, for the command line).
    static QString Describe(Result result);

    // The list of the state directory stateDir (the layout's, not a child's).
    explicit Profiles(const QString& stateDir);

    // Every usable profile, in the order they were made.
    const QList<Profile>& All() const { return m_profiles; }
    std::optional<Profile> Find(const QString& name) const;
    // The absolute folder of a profile.
    QString FolderOf(const Profile& profile) const;

    // Adds a child: picture -1 takes the first picture no other child has. On Ok the
    // list file is written and the child's folder made; *made (if given) is the profile.
    Result Add(const QString& name, const QString& code = {}, int picture = -1, Profile* made = nullptr);
    // Takes a child off the list. Its folder is left on the disk, untouched, and its folder
    // name is never given to another child.
    Result Remove(const QString& name);

    // The form a name is stored and compared in: trimmed, inner blanks made single spaces.
    static QString Normalised(const QString& name);
    static Result CheckName(const QString& name);
    static Result CheckCode(const QString& code);

    // The child playing in this process (set at start-up and when the child changes).
    static void SetActive(const std::optional<Profile>& profile);
    static std::optional<Profile> Active();
    // The playing child's code for the classroom server: empty without a child or code.
    static QString ActiveCode();

private:
    bool Save() const;
    QString NewFolderName() const;

    QString m_stateDir;
    QList<Profile> m_profiles;
    // Folder names that are in the file, usable or not, and of removed children.
    QStringList m_usedFolders;
};
