#include "image_codecs/codec_state.h"

namespace codec {

namespace {
// Each thread has a state of its own, so decodes on different threads never
// see each other's settings or result buffers.
CodecState& DefaultCodecState() {
  thread_local CodecState state;
  return state;
}
thread_local CodecState* t_current = nullptr;
}  // namespace

CodecState& CurrentCodecState() { return t_current ? *t_current : DefaultCodecState(); }

CodecStateScope::CodecStateScope(CodecState& state) : previous_(t_current) { t_current = &state; }
CodecStateScope::~CodecStateScope() { t_current = previous_; }

}  // namespace codec
