#pragma once
// The compile dump: the tables of the last compile as text in x.txt in the application folder, for people
// to read. Nothing in the program reads it back.
namespace runtime {

// Rewrites x.txt from compiledProgram(). A folder that cannot be written loses the dump silently.
void WriteCompileDump();

} // namespace runtime
