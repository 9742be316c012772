#include "platform/clock.hpp"

// The run frame is attached here once the program entry is built.
int main() { torvi::io::exit_process(0); }
