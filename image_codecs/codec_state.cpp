#include "image_codecs/codec_state.h"

namespace codec {

namespace {
CodecState& DefaultCodecState() {
  static CodecState state;
  return state;
}
CodecState* g_current = nullptr;
}  // namespace

CodecState& CurrentCodecState() { return g_current ? *g_current : DefaultCodecState(); }

CodecStateScope::CodecStateScope(CodecState& state) : previous_(g_current) { g_current = &state; }
CodecStateScope::~CodecStateScope() { g_current = previous_; }

}  // namespace codec
