#pragma once
// A pseudo-random generator of its own for each use (piece colours, button colours, hint
// colours), so that no use changes what another one draws. Seeded with a number such as
// the current second, it gives the same sequence for the same seed.
#include <QColor>

#include <cstdint>
#include <random>

class SeededRandom {
public:
    explicit SeededRandom(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed) { m_engine.seed(seed); }
    // The next value in 0 ... 255.
    unsigned NextByte() { return static_cast<unsigned>(m_engine() % 256u); }
    // Three successive values as red, green and blue.
    QColor NextColour()
    {
        const unsigned r = NextByte();
        const unsigned g = NextByte();
        const unsigned b = NextByte();
        return QColor(int(r), int(g), int(b));
    }

private:
    std::mt19937 m_engine;
};
