#pragma once
// The fontconfig rule shipped with the layer (platform/win32/fonts/ms-gothic.conf): "ＭＳ ゴシック" and
// "MS Gothic" resolve to IPAGothic.

namespace w32 {

// Adds the rule to fontconfig's current configuration. Call it before any text is laid out (before GTK opens the
// display). False when fontconfig refuses it.
bool LoadFontRule();

} // namespace w32
