#pragma once
// The blocking waits of the demonstration and of the flashing go through this, so tests
// can run them in virtual time.
class Wait {
public:
    virtual ~Wait() = default;
    virtual void Sleep(int milliseconds) = 0;
};

// Blocks the calling thread; no input is handled meanwhile.
class RealWait final : public Wait {
public:
    void Sleep(int milliseconds) override;
};
