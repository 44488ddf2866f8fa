#pragma once
// The register of the program's process-wide state: every shared state struct, every window link and
// every pointer to a one-instance window, put back as a fresh process has them before each test.
namespace testsupport {

void ResetSharedState();

} // namespace testsupport
