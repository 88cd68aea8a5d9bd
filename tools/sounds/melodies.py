"""The ten background tunes: traditional children's melodies in the public domain.

Each voice is a list of NOTE:BEATS (scientific pitch names, C4 = middle C; R = rest; BEATS
defaults to 1). The bass gives the chord roots; both voices have the same length, a whole
number of bars, so that the loop closes on a bar line.
"""

TUNES = [
    {
        "name": "Twinkle, Twinkle, Little Star",
        "bpm": 100,
        "melody": """
            C4 C4 G4 G4 A4 A4 G4:2  F4 F4 E4 E4 D4 D4 C4:2
            G4 G4 F4 F4 E4 E4 D4:2  G4 G4 F4 F4 E4 E4 D4:2
            C4 C4 G4 G4 A4 A4 G4:2  F4 F4 E4 E4 D4 D4 C4:2""",
        "bass": """
            C3:2 C3:2 F2:2 C3:2  F2:2 C3:2 G2:2 C3:2
            C3:2 F2:2 C3:2 G2:2  C3:2 F2:2 C3:2 G2:2
            C3:2 C3:2 F2:2 C3:2  F2:2 C3:2 G2:2 C3:2""",
    },
    {
        "name": "Frère Jacques",
        "bpm": 108,
        "round_delay_beats": 8,
        "melody": """
            C4 D4 E4 C4  C4 D4 E4 C4  E4 F4 G4:2  E4 F4 G4:2
            G4:0.5 A4:0.5 G4:0.5 F4:0.5 E4 C4  G4:0.5 A4:0.5 G4:0.5 F4:0.5 E4 C4
            C4 G3 C4:2  C4 G3 C4:2""",
        "bass": """
            C3:2 G2:2 C3:2 G2:2 C3:2 G2:2 C3:2 G2:2
            C3:2 G2:2 C3:2 G2:2 C3:2 G2:2 C3:2 G2:2""",
    },
    {
        "name": "Mary Had a Little Lamb",
        "bpm": 112,
        "melody": """
            E4 D4 C4 D4  E4 E4 E4:2  D4 D4 D4:2  E4 G4 G4:2
            E4 D4 C4 D4  E4 E4 E4 E4  D4 D4 E4 D4  C4:4""",
        "bass": "C3:4 C3:4 G2:4 C3:4 C3:4 C3:4 G2:4 C3:4",
    },
    {
        "name": "Ode to Joy",
        "bpm": 100,
        "melody": """
            E4 E4 F4 G4  G4 F4 E4 D4  C4 C4 D4 E4  E4:1.5 D4:0.5 D4:2
            E4 E4 F4 G4  G4 F4 E4 D4  C4 C4 D4 E4  D4:1.5 C4:0.5 C4:2
            D4 D4 E4 C4  D4 E4:0.5 F4:0.5 E4 C4  D4 E4:0.5 F4:0.5 E4 D4  C4 D4 G3:2
            E4 E4 F4 G4  G4 F4 E4 D4  C4 C4 D4 E4  D4:1.5 C4:0.5 C4:2""",
        "bass": """
            C3:2 C3:2 G2:2 G2:2 C3:2 C3:2 G2:2 G2:2
            C3:2 C3:2 G2:2 G2:2 C3:2 C3:2 G2:2 C3:2
            G2:2 C3:2 G2:2 C3:2 G2:2 G2:2 C3:2 G2:2
            C3:2 C3:2 G2:2 G2:2 C3:2 C3:2 G2:2 C3:2""",
    },
    {
        "name": "Brahms' Lullaby",
        "bpm": 76,
        "melody": """
            E4:0.5 E4:0.5
            G4:1.5 E4:0.5 E4  G4:2 E4:0.5 G4:0.5  C5 B4:1.5 A4:0.5  A4 G4 D4:0.5 E4:0.5
            F4 D4 D4:0.5 E4:0.5  F4:2 D4:0.5 F4:0.5  B4:0.5 A4:0.5 G4 B4  C5:2 C4:0.5 C4:0.5
            C5:2 A4:0.5 F4:0.5  G4:2 E4:0.5 C4:0.5  F4 G4 A4  G4:2 C4:0.5 C4:0.5
            C5:2 A4:0.5 F4:0.5  G4:2 E4:0.5 C4:0.5  F4 E4 D4  C4:2""",
        "bass": """
            R:1
            C3:3 C3:3 G2:3 G2:3  G2:3 G2:3 G2:3 C3:3
            F2:3 C3:3 F2:3 C3:3  F2:3 C3:3 G2:3 C3:2""",
    },
    {
        "name": "London Bridge",
        "bpm": 112,
        "melody": """
            G4:1.5 A4:0.5 G4 F4  E4 F4 G4:2  D4 E4 F4:2  E4 F4 G4:2
            G4:1.5 A4:0.5 G4 F4  E4 F4 G4:2  D4:2 G4:2  E4 C4 R:2""",
        "bass": "C3:4 C3:4 G2:4 C3:4 C3:4 C3:4 G2:4 C3:4",
    },
    {
        "name": "Row, Row, Row Your Boat",
        "bpm": 190,  # eighth notes of a 6/8 bar
        "round_delay_beats": 12,
        "melody": """
            C4:3 C4:3  C4:2 D4:1 E4:3  E4:2 D4:1 E4:2 F4:1  G4:6
            C5:1 C5:1 C5:1 G4:1 G4:1 G4:1  E4:1 E4:1 E4:1 C4:1 C4:1 C4:1
            G4:2 F4:1 E4:2 D4:1  C4:6""",
        "bass": """
            C3:3 G2:3 C3:3 G2:3 C3:3 G2:3 C3:3 G2:3
            C3:3 G2:3 C3:3 G2:3 G2:6 C3:6""",
    },
    {
        "name": "Old MacDonald Had a Farm",
        "bpm": 116,
        "melody": """
            C4 C4 C4 G3  A3 A3 G3:2  E4 E4 D4 D4  C4:3 G3
            C4 C4 C4 G3  A3 A3 G3:2  E4 E4 D4 D4  C4:3 G3:0.5 G3:0.5
            C4 C4 C4 G3:0.5 G3:0.5  C4 C4 C4:2  C4:0.5 C4:0.5 C4 C4:0.5 C4:0.5 C4
            C4:0.5 C4:0.5 C4:0.5 C4:0.5 C4 C4
            C4 C4 C4 G3  A3 A3 G3:2  E4 E4 D4 D4  C4:4""",
        "bass": """
            C3:2 C3:2 F2:2 C3:2 C3:2 G2:2 C3:2 C3:2
            C3:2 C3:2 F2:2 C3:2 C3:2 G2:2 C3:2 C3:2
            C3:2 G2:2 C3:2 G2:2 C3:2 G2:2 C3:2 G2:2
            C3:2 C3:2 F2:2 C3:2 C3:2 G2:2 C3:4""",
    },
    {
        "name": "Jingle Bells",
        "bpm": 120,
        "melody": """
            E4 E4 E4:2  E4 E4 E4:2  E4 G4 C4:1.5 D4:0.5  E4:4
            F4 F4 F4:1.5 F4:0.5  F4 E4 E4 E4:0.5 E4:0.5  E4 D4 D4 E4  D4:2 G4:2
            E4 E4 E4:2  E4 E4 E4:2  E4 G4 C4:1.5 D4:0.5  E4:4
            F4 F4 F4 F4  F4 E4 E4 E4:0.5 E4:0.5  G4 G4 F4 D4  C4:4""",
        "bass": """
            C3:4 C3:4 C3:4 C3:4 F2:4 C3:4 D3:4 G2:4
            C3:4 C3:4 C3:4 C3:4 F2:4 C3:4 G2:4 C3:4""",
    },
    {
        "name": "Au clair de la lune",
        "bpm": 96,
        "melody": """
            C4 C4 C4 D4  E4:2 D4:2  C4 E4 D4 D4  C4:4
            C4 C4 C4 D4  E4:2 D4:2  C4 E4 D4 D4  C4:4
            D4 D4 D4 D4  A3:2 A3:2  D4 C4 B3 A3  G3:4
            C4 C4 C4 D4  E4:2 D4:2  C4 E4 D4 D4  C4:4""",
        "bass": """
            C3:4 C3:2 G2:2 C3:2 G2:2 C3:4
            C3:4 C3:2 G2:2 C3:2 G2:2 C3:4
            G2:4 D3:4 D3:4 G2:4
            C3:4 C3:2 G2:2 C3:2 G2:2 C3:4""",
    },
]
