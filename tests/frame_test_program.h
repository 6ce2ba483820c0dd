#pragma once
// A test-only program built on the frame, in both forms.
//
// FRAMEACC (access form): the caller's fields are its parameters.
//   common area, operation (5), label (8), path (44, out), status (7), key number (4),
//   open mode (3), status word (5, out)
// It begins its log, looks the label up when the label is not blank, and writes its log.
//
// FRAMERUN (run form): its own fields, spaces in fresh storage.
//   common area, label (8)
// It begins its log, sets RunningProgramName, looks the label up when not blank, and logs.
//
// Recorder: a stand-in for Sqalr974, Sqalr995 or Sqalr991 that keeps what it received in the
// runtime's settings: settings()["events"] gets "NAME;" per call, settings()["NAME"] the bytes
// of its second item.

#include "platform/runtime/runtime.h"

namespace mrv {

void registerFrameTestPrograms(Runtime& rt);
// Registers the recorder under the routine's name (replacing the real routine).
void registerRecorder(Runtime& rt, std::string_view name);

}  // namespace mrv
