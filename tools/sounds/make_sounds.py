#!/usr/bin/env python3
"""Makes the background tunes and the feedback sounds with sox and lame.

    make_sounds.py OUTPUT_DIR

writes start1.mp3 ... start10.mp3 (gentle loops of public-domain children's melodies,
30-60 s each), right1.mp3 (a short cheerful chime) and error1.mp3 (a soft "try again").
Each note is synthesised once per pitch and length, the voices are joined and mixed by sox,
and everything is kept quiet (about -20 dBFS RMS) so that it plays under speech.
"""
import concurrent.futures
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing written into the source tree
from melodies import TUNES  # noqa: E402

RATE = 22050
TARGET_RMS_DB = -20.0
EFFECT_RMS_DB = -19.0
BITRATE_KBPS = 64
HEADROOM = 0.2  # every tone is made this quiet, so that mixing never clips; leveled at the end
MIN_SECONDS, MAX_SECONDS, AIM_SECONDS = 30.0, 60.0, 45.0

NOTE_RE = re.compile(r"^([A-Ga-g])([#b]?)(-?\d)$")
SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def frequency(name):
    m = NOTE_RE.match(name)
    if not m:
        raise ValueError("bad note name %r" % name)
    letter, accidental, octave = m.groups()
    semitone = SEMITONES[letter.upper()] + {"": 0, "#": 1, "b": -1}[accidental]
    midi = 12 * (int(octave) + 1) + semitone
    return 440.0 * 2 ** ((midi - 69) / 12.0)


def sox(*args):
    subprocess.run(["sox", "-q", *map(str, args)], check=True)


def parse_voice(text):
    """ "C4:1 R:0.5 ..." -> [(note or None, beats)]"""
    events = []
    for token in text.split():
        name, _, beats = token.partition(":")
        events.append((None if name == "R" else name, float(beats or 1)))
    return events


class Voice:
    """Renders one voice of a tune: note files cached by pitch and length, then joined."""

    def __init__(self, work, timbre):
        self.work = work
        self.timbre = timbre
        self.cache = {}

    def note(self, name, samples):
        key = (name, samples)
        if key in self.cache:
            return self.cache[key]
        path = os.path.join(self.work, "%s_%s_%d.wav" % (self.timbre, name or "rest", samples))
        common = ["-r", RATE, "-c", 2, "-n", "-b", 16, "-c", 1, path]
        if name is None:
            sox("-r", RATE, "-c", 1, "-n", "-b", 16, path, "trim", 0, "%ds" % samples)
        elif self.timbre == "melody":
            # Mostly sine with a little triangle: round, a touch of warmth. A soft attack
            # and a long release, so that the notes flow into each other.
            f = frequency(name)
            sox(*common, "synth", "%ds" % samples, "sine", f, "triangle", f,
                "remix", "1v0.75,2v0.25",
                "fade", "q", "%ds" % min(400, samples // 4), "%ds" % samples,
                "%ds" % int(samples * 0.45), "vol", HEADROOM)
        else:
            # Bass: a low sine and its octave, gently faded.
            f = frequency(name)
            sox(*common, "synth", "%ds" % samples, "sine", f, "sine", 2 * f,
                "remix", "1v0.8,2v0.2",
                "fade", "q", "%ds" % min(1100, samples // 3), "%ds" % samples,
                "%ds" % int(samples * 0.5), "vol", HEADROOM)
        self.cache[key] = path
        return path

    def render(self, events, bpm, out, octave_shift=0):
        files = []
        beats_done = 0.0
        samples_done = 0
        for name, beats in events:
            if name is not None and octave_shift:
                m = NOTE_RE.match(name)
                name = m.group(1) + m.group(2) + str(int(m.group(3)) + octave_shift)
            beats_done += beats
            end = round(beats_done * 60.0 / bpm * RATE)  # no drift between the voices
            files.append(self.note(name, end - samples_done))
            samples_done = end
        sox(*files, out)
        return samples_done


def rms_and_peak_db(path):
    result = subprocess.run(["sox", path, "-n", "stats"], capture_output=True, text=True,
                            check=True)
    rms = peak = None
    for line in result.stderr.splitlines():
        if line.startswith("RMS lev dB"):
            rms = float(line.split()[3])
        elif line.startswith("Pk lev dB"):
            peak = float(line.split()[3])
    return rms, peak


def level_and_encode(wav, target_db, mp3):
    rms, peak = rms_and_peak_db(wav)
    gain = target_db - rms
    gain = min(gain, -1.0 - peak)  # never clip
    leveled = wav[:-4] + "_lvl.wav"
    sox(wav, leveled, "gain", "%.2f" % gain)
    tmp = mp3 + ".part"
    subprocess.run(["lame", "--quiet", "-b", str(BITRATE_KBPS), "-m", "m", leveled, tmp],
                   check=True)
    os.replace(tmp, mp3)


def make_tune(index, tune, out_dir):
    with tempfile.TemporaryDirectory(prefix="tune%d_" % index) as work:
        bpm = tune["bpm"]
        melody = parse_voice(tune["melody"])
        bass = parse_voice(tune["bass"])
        total_beats = sum(b for _, b in melody)
        if abs(total_beats - sum(b for _, b in bass)) > 1e-6:
            raise ValueError("%s: melody and bass differ in length" % tune["name"])

        voices = Voice(work, "melody")
        melody_wav = os.path.join(work, "melody.wav")
        voices.render(melody, bpm, melody_wav)
        bass_wav = os.path.join(work, "bass.wav")
        Voice(work, "bass").render(bass, bpm, bass_wav)

        mix_inputs = ["-v", 1.0, melody_wav, "-v", 0.45, bass_wav]
        round_delay = tune.get("round_delay_beats")
        if round_delay:
            # A round: the same melody one octave lower and softer, entering later. Its end
            # is moved to the front, so that every pass of the loop sounds the same.
            low = os.path.join(work, "low.wav")
            total = voices.render(melody, bpm, low, octave_shift=-1)
            split = total - round(round_delay * 60.0 / bpm * RATE)
            tail, head = os.path.join(work, "tail.wav"), os.path.join(work, "head.wav")
            sox(low, tail, "trim", "%ds" % split)
            sox(low, head, "trim", 0, "%ds" % split)
            echo = os.path.join(work, "round.wav")
            sox(tail, head, echo)
            mix_inputs += ["-v", 0.5, echo]
        mix = os.path.join(work, "mix.wav")
        sox("-m", *mix_inputs, mix)

        one_pass = total_beats * 60.0 / bpm
        passes = max(1, round(AIM_SECONDS / one_pass))
        while passes * one_pass > MAX_SECONDS and passes > 1:
            passes -= 1
        while passes * one_pass < MIN_SECONDS:
            passes += 1
        length = passes * one_pass
        looped = os.path.join(work, "looped.wav")
        # Soft room, a gentle start and a long fade at the end: the player restarts the
        # file when it ends, and the restart should not jump out.
        # (sox takes "the end" of the input for the fade, so the end after repeat is given.)
        samples = int(subprocess.run(["soxi", "-s", mix], capture_output=True, text=True,
                                     check=True).stdout)
        sox(mix, looped, "repeat", passes - 1, "reverb", 25, 50, 60,
            "fade", "q", 0.4, "%ds" % (samples * passes), 2.0)
        level_and_encode(looped, TARGET_RMS_DB, os.path.join(out_dir, "start%d.mp3" % index))
    return "start%d.mp3 (%s, %.1f s)" % (index, tune["name"], length)


def make_right(out_dir):
    """A short cheerful chime: a quick rising major arpeggio of soft bells."""
    with tempfile.TemporaryDirectory(prefix="right_") as work:
        inputs = []
        for i, name in enumerate(["C6", "E6", "G6", "C7"]):
            f = frequency(name)
            path = os.path.join(work, "bell%d.wav" % i)
            length = 0.55 if i < 3 else 0.8
            sox("-r", RATE, "-c", 2, "-n", "-b", 16, "-c", 1, path, "synth", length,
                "sine", f, "sine", 2.76 * f, "remix", "1v0.85,2v0.15",
                "fade", "l", 0.005, length, length - 0.01, "vol", HEADROOM, "pad", 0.085 * i)
            inputs.append(path)
        mix = os.path.join(work, "right.wav")
        # (sox's "end of the audio" would be the first input's end: the length is given.)
        sox("-m", *inputs, mix, "reverb", 20, "fade", "q", 0, 1.05, 0.3)
        level_and_encode(mix, EFFECT_RMS_DB, os.path.join(out_dir, "right1.mp3"))
    return "right1.mp3"


def make_error(out_dir):
    """A soft "try again": two low, round notes stepping down, no buzz and no bang."""
    with tempfile.TemporaryDirectory(prefix="error_") as work:
        parts = []
        for i, (name, length) in enumerate([("A4", 0.2), ("F4", 0.38)]):
            f = frequency(name)
            path = os.path.join(work, "tone%d.wav" % i)
            sox("-r", RATE, "-c", 2, "-n", "-b", 16, "-c", 1, path, "synth", length,
                "sine", f, "triangle", f, "remix", "1v0.8,2v0.2",
                "fade", "q", 0.03, length, length * 0.6, "vol", HEADROOM)
            parts.append(path)
        gap = os.path.join(work, "gap.wav")
        sox("-r", RATE, "-c", 1, "-n", "-b", 16, gap, "trim", 0, 0.04)
        mix = os.path.join(work, "error.wav")
        sox(parts[0], gap, parts[1], mix, "lowpass", 2000, "reverb", 15, "fade", "q", 0, 0.62, 0.15)
        level_and_encode(mix, EFFECT_RMS_DB, os.path.join(out_dir, "error1.mp3"))
    return "error1.mp3"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for tool in ("sox", "lame"):
        if not shutil.which(tool):
            sys.exit("make_sounds.py: %s is missing (Debian packages sox and lame)" % tool)
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    if len(TUNES) != 10:
        sys.exit("make_sounds.py: ten tunes are needed, found %d" % len(TUNES))
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        jobs = [pool.submit(make_tune, i + 1, t, out_dir) for i, t in enumerate(TUNES)]
        jobs += [pool.submit(make_right, out_dir), pool.submit(make_error, out_dir)]
        for job in jobs:
            print(job.result())


if __name__ == "__main__":
    main()
