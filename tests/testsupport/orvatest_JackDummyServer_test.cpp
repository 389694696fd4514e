#include "support/orvatest_JackDummyServer.h"

#include <gtest/gtest.h>

namespace
{
// JACK's table holds eight servers and frees a dead server's entry only when a server of
// the same name registers: servers killed outright (a test's timeout) must not fill it
// for the servers that come after them.
TEST (JackDummyServer, ServersKilledOutrightDoNotKeepLaterOnesFromStarting)
{
    for (int i = 0; i < 10; ++i)
    {
        orvatest::JackDummyServer server (44100.0, 512);
        ASSERT_TRUE (server.isRunning()) << "server " << i << ": " << server.getError().toStdString();
        server.killOutright();
    }

    // Servers stopped cleanly take back and remove the entries the killed ones left, so
    // the test leaves the table as it found it for other JACK servers on the machine.
    for (int i = 0; i < orvatest::JackDummyServer::numNames; ++i)
    {
        const orvatest::JackDummyServer server (44100.0, 512);
        ASSERT_TRUE (server.isRunning()) << server.getError().toStdString();
    }
}
} // namespace
