#pragma once

/// Makes a write to a pipe whose reader has gone fail with an error, instead of ending the process
/// at whatever moment it happens, so that a program can end cleanly once the work in hand is done.
void IgnoreBrokenPipe();
