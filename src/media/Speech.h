#pragma once
// The speech voice.
#include <QByteArray>

class Speech {
public:
    // Null when no engine or voice is available.
    static Speech* Create();
    virtual ~Speech() = default;
};
