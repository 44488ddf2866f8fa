#pragma once
// Line blocks: runs of ladder lines joined by vertical links, which the compiler and the simulator treat
// as one unit each.
namespace MainFrame {

// Finds the extents of every line block into ModelBlockCount, ModelBlockStartLine and ModelBlockEndLine.
// True when there is at least one; with none, the compile dump is written for the empty program.
bool FindNumBlocksUsed();

} // namespace MainFrame
