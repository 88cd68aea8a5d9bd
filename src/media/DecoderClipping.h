#pragma once
// Keeps an mp3 decoder from being asked for an empty output frame.
//
// The mp3 parser marks the encoder's and the decoder's delay at the start of a stream (and
// the padding at its end) as samples to be clipped off the decoded frames. With a LAME file
// at 24 kHz or less a frame holds 576 samples and the delay is 1105: the first audio frame is
// clipped whole, and the mpg123 decoder then asks for an output buffer of no bytes, which
// GStreamer reports as a critical on standard error ("gst_audio_decoder_allocate_output_
// buffer: assertion 'size > 0' failed"). The mend leaves one sample of such a frame and
// clips it from the next frame instead: the same number of samples is clipped in all, the
// sound starts at the same sample, nothing is printed.
typedef struct _GstElement GstElement;

namespace DecoderClipping {

// Watches the buffers that reach the decoder's sink pad; safe on any element (one without a
// sink pad is left alone).
void Install(GstElement* decoder);

} // namespace DecoderClipping
