#pragma once
// One running server: the store, what it knows of characters and textbooks, the web host's
// pages and the dashboard, behind the HTTP front end.
#include "CharacterData.h"
#include "CommandLine.h"
#include "Dashboard.h"
#include "HttpFrontend.h"
#include "Store.h"
#include "Textbooks.h"
#include "WebHost.h"

#include <memory>

class Server {
public:
    // The content folder the server was installed with, or the build tree's.
    static QString DefaultContentDir();

    // Opens the store and loads the content; false with the reason on standard error.
    bool Open(const CommandLine& options);
    // Starts listening; false with the reason on standard error.
    bool Listen(const CommandLine& options);
    Store& GetStore() { return m_store; }
    HttpResponse Handle(const HttpRequest& request);

private:
    Store m_store;
    CharacterData m_characters;
    Textbooks m_books;
    std::unique_ptr<WebHost> m_webHost;
    std::unique_ptr<Dashboard> m_dashboard;
    std::unique_ptr<HttpFrontend> m_http;
};
