// A system resolver that does not answer, as behind an unreachable name server: while the object lives,
// every look-up of a name that is no address literal waits (until the object ends, at most a few
// seconds) and then fails as a resolver that could not ask. Its end waits for the threads of the
// look-ups it let go.
#pragma once

namespace testsupport {

class SilentResolver {
public:
    SilentResolver();
    /// Lets every waiting look-up fail now and puts the system resolver back.
    ~SilentResolver();
    SilentResolver(const SilentResolver&) = delete;
    SilentResolver& operator=(const SilentResolver&) = delete;

private:
    int m_threadsBefore;
};

} // namespace testsupport
