/*
 * Tests the receive ring: line reads cut to the caller's buffer, byte and block reads after the
 * peer closes, and that no ring is made for an invalid socket. RingPair supplies the ring together
 * with Write and CloseWriter for the sending side.
 */
#include "net/download/internal/ReceiveRing.h"

#include "tests/net/RingPair.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

TEST(ReceiveRing, ReadsLinesInPiecesOfTheBuffer)
{
    RingPair pair;
    // 1023 bytes fill the 1024-byte buffer with its terminating null, so that line comes back Cut
    // and its CRLF then reads as an empty Complete line.
    pair.Write(std::string(1023, 'a') + "\r\nshort\n" + std::string(1022, 'b') + "\r\nlast");
    pair.CloseWriter();
    char buffer[1024];
    LineCut cut = LineCut::Failed;
    struct Piece {
        std::string text;
        LineCut cut;
    };
    // A 1022-byte line fits with its CR but not its LF, so the piece keeps the CR, and the lone LF
    // ends an empty Complete line.
    const Piece kPieces[] = {
        { std::string(1023, 'a'), LineCut::Cut },
        { "", LineCut::Complete },
        { "short", LineCut::Complete },
        { std::string(1022, 'b') + "\r", LineCut::Cut },
        { "", LineCut::Complete },
    };
    for (const Piece& piece : kPieces) {
        ASSERT_EQ(RingReadLine(*pair.ring, buffer, sizeof buffer, cut, 1000), 0);
        EXPECT_EQ(buffer, piece.text);
        EXPECT_EQ(cut, piece.cut);
    }
    // The unterminated last line is still copied into the buffer, but the call returns -1 with
    // Failed.
    EXPECT_EQ(RingReadLine(*pair.ring, buffer, sizeof buffer, cut, 1000), -1);
    EXPECT_EQ(cut, LineCut::Failed);
    EXPECT_EQ(buffer, std::string("last"));
}

TEST(ReceiveRing, PeerCloseGivesNothing)
{
    RingPair pair;
    pair.Write("xy");
    pair.CloseWriter();
    char buffer[8];
    // The one-byte read leaves y in the ring for RingGetByte.
    EXPECT_EQ(RingRead(*pair.ring, buffer, 1, 1000), 1u);
    EXPECT_EQ(RingGetByte(*pair.ring, 1000), 'y');
    EXPECT_EQ(RingRead(*pair.ring, buffer, sizeof buffer, 1000), 0u);
    EXPECT_EQ(RingGetByte(*pair.ring, 1000), kRingNoByte);
}

TEST(ReceiveRing, NoRingWithoutSocket)
{
    EXPECT_EQ(CreateReceiveRing(INVALID_SOCKET, 10), nullptr);
}

} // namespace
