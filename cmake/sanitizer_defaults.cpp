// Linked into every program of the sanitizer build, so that the test suite,
// the game and the fuzzer run with the same settings and need no variables.

extern "C" {

// Leaks inside system libraries that our code does not own; each one was seen
// at exit and is not ours to free.
const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}

} // extern "C"
