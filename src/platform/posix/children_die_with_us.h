#pragma once

// From now on every child process this process forks is killed the moment
// this process ends, however it ends (a signal, even SIGKILL, included). SDL
// shows its message box from a child process of its own, which would
// otherwise stay on the screen after we are gone. Call once.
void make_children_die_with_us();
