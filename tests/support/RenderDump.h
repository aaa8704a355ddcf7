#pragma once

namespace tftest {

// Points the headless host's dump folder at TALLYFERN_RENDER_DUMP when it is set, so that a person
// can look at every PNG a test run rendered. Linking RenderDump.cpp into a test program does this
// at start-up; calling it again is harmless.
void useRenderDumpFolder();

} // namespace tftest
