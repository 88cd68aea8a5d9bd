#pragma once
// Opens an address in the system's browser. Tests replace it.
#include <QUrl>

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool Open(const QUrl& url) = 0;
};

class DesktopUrlOpener final : public UrlOpener {
public:
    bool Open(const QUrl& url) override;
};
