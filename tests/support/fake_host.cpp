/*
 * Points the host at its sibling fakes and their shared transport.
 */
#include "support/fake_host.hpp"

namespace testing_support {

FakeHost::FakeHost()
    : host{&env, &files, &out, &err, &in, false, false, AllTransports(round_trip)} {}

}  // namespace testing_support
