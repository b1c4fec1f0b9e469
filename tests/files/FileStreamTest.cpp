// PXFileLE and PXFileBE over host files: widths, strings, ReadLine terminators, no handle.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/PXGlobals.h"
#include "engine/files/PXFileLE.h"
#include "tests/support/FakeSettingsManager.h"
#include "tests/support/TempDir.h"

namespace {

// One C file per test is opened through OpenWith and closed in TearDown. A test that closes the
// file itself must null the handle so it is not closed twice.
class FileStreamTest : public ::testing::Test {
protected:
    // With g_settings set, the stream's error line is written to log.txt in the temp folder.
    void SetUp() override { g_settings = &settings; }
    void TearDown() override
    {
        g_settings = nullptr;
        if (handle)
            std::fclose(handle);
    }

    // Writes `bytes` to a file and opens it with `mode`.
    std::FILE* OpenWith(const std::string& bytes, const char* mode = "rb")
    {
        dir.Write("data.bin", bytes);
        handle = std::fopen((dir.Folder() + "data.bin").c_str(), mode);
        return handle;
    }

    TempDir dir;
    FakeSettingsManager settings{dir.Folder()};
    std::FILE* handle = nullptr;
};

TEST_F(FileStreamTest, WithoutHandleEveryOperationAnswersZeroAndStatusTwo)
{
    PXFileLE stream(nullptr);
    // Status 2 means there is no handle, and it stays 2 after every call. An open handle gives
    // status 1.
    EXPECT_EQ(stream.GetStatus(), 2);
    EXPECT_FALSE(stream.Seek(0, 0));
    EXPECT_EQ(stream.GetSize(), 0u);
    EXPECT_EQ(stream.ReadInt32(), 0);
    EXPECT_EQ(stream.ReadDouble(), 0.0);
    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_EQ(stream.ReadLine(), "");
    EXPECT_EQ(stream.WriteUInt32(5), 0u);
    EXPECT_EQ(stream.WriteString("abc"), 0u);
    // Without a handle the block comes back zeroed.
    EXPECT_EQ(stream.ReadBlock16().bytes[0], 0);
    EXPECT_EQ(stream.GetStatus(), 2);
}

TEST_F(FileStreamTest, EveryWidthRoundTripsWithItsByteCount)
{
    PXFileLE stream(OpenWith("", "w+b"));
    EXPECT_EQ(stream.GetStatus(), 1);
    PXBlock16 block;
    for (int i = 0; i < 16; ++i)
        block.bytes[i] = static_cast<uint8_t>(i);
    std::vector<uint32_t> written = {
        stream.WriteInt8(-2),       stream.WriteInt16(-300),    stream.WriteInt32(-70000),
        stream.WriteUInt8(200),     stream.WriteUInt16(0xBEEF), stream.WriteUInt32(0xDEADBEEF),
        stream.WriteFloat(1.5f),    stream.WriteDouble(-0.25),  stream.WriteString("abc"),
        stream.WriteBlock16(block), stream.WriteBytes(2, "xy"),
    };
    // A string costs a 4-byte length plus its characters: 4 + 3 = 7. The sum is
    // 1+2+4+1+2+4+4+8+7+16+2 = 51, which is both the size and the position.
    EXPECT_EQ(written, (std::vector<uint32_t>{1, 2, 4, 1, 2, 4, 4, 8, 7, 16, 2}));
    EXPECT_EQ(stream.GetSize(), 51u);
    EXPECT_EQ(stream.Tell(), 51u);
    ASSERT_TRUE(stream.Seek(0, 0));
    EXPECT_EQ(stream.ReadInt8(), -2);
    EXPECT_EQ(stream.ReadInt16(), -300);
    EXPECT_EQ(stream.ReadInt32(), -70000);
    EXPECT_EQ(stream.ReadUInt8(), 200u);
    EXPECT_EQ(stream.ReadUInt16(), 0xBEEFu);
    EXPECT_EQ(stream.ReadUInt32(), 0xDEADBEEFu);
    EXPECT_EQ(stream.ReadFloat(), 1.5f);
    EXPECT_EQ(stream.ReadDouble(), -0.25);
    EXPECT_EQ(stream.ReadString(), "abc");
    EXPECT_EQ(stream.ReadBlock16().bytes[15], 15);
    char tail[2];
    EXPECT_EQ(stream.ReadBytes(2, tail), 2u);
    // As with C streams, EOF is not set by reading the last byte. The failed read past the end
    // returns 0 and sets it.
    EXPECT_FALSE(stream.IsEOF());
    EXPECT_EQ(stream.ReadUInt8(), 0u);
    EXPECT_TRUE(stream.IsEOF());
}

TEST_F(FileStreamTest, StringBytesOnDiskAreLengthThenText)
{
    {
        PXFileLE stream(OpenWith("", "wb"));
        EXPECT_EQ(stream.WriteString("abc"), 7u);
        std::fclose(handle);
        handle = nullptr;
    }
    // The length is stored little-endian, 3 here, followed by the text with no terminator.
    EXPECT_EQ(dir.Read("data.bin"), std::string("\x03\x00\x00\x00"
                                                "abc",
                                                7));
}

TEST_F(FileStreamTest, ShortReadLeavesMissingBytesZero)
{
    PXFileLE stream(OpenWith("\x7F\x01"));
    // The two bytes present fill the low end, 0x7F then 0x01, and the missing high bytes stay
    // zero, giving 0x017F. A short read does not change the status.
    EXPECT_EQ(stream.ReadUInt32(), 0x017Fu);
    EXPECT_TRUE(stream.IsEOF());
    EXPECT_EQ(stream.GetStatus(), 1);
}

TEST_F(FileStreamTest, StringLongerThanTheFileIsLoggedAndEmpty)
{
    // The length bytes 00 00 00 7F read little-endian are 0x7F000000 = 2130706432, far more than
    // the file holds. The string comes back empty, the position stays just after the length (4),
    // and that length is logged.
    PXFileLE stream(OpenWith(std::string("\x00\x00\x00\x7F"
                                         "abc",
                                         7)));
    EXPECT_EQ(stream.ReadString(), "");
    EXPECT_EQ(stream.Tell(), 4u);
    EXPECT_EQ(dir.Read("log.txt"), "Error Loading String. Unable to Allocated Memory. (Len: 2130706432)\r\n");
}

TEST_F(FileStreamTest, EmbeddedZeroShortensTheString)
{
    // The length 4 covers "ab", a zero and "d". The string stops at the zero, but the position
    // moves past all four bytes, so the next byte read is 'Z'.
    PXFileLE stream(OpenWith(std::string("\x04\x00\x00\x00"
                                         "ab\0dZ",
                                         9)));
    EXPECT_EQ(stream.ReadString(), "ab");
    EXPECT_EQ(stream.ReadUInt8(), 'Z');
}

TEST_F(FileStreamTest, ReadLineEndsAtEveryTerminator)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"CR LF, twice", "a\r\n\r\nb", {"a", "", "b"}},
        {"LF only", "one\ntwo\n", {"one", "two"}},
        {"CR only", "one\rtwo", {"one", "two"}},
        {"LF CR is one terminator", "x\n\ry", {"x", "y"}},
        {"two CRs leave an empty line", "x\r\ry", {"x", "", "y"}},
        {"no terminator on the last line", "last", {"last"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PXFileLE stream(OpenWith(c.text));
        std::vector<std::string> lines;
        // The cap of 10 lines keeps a misbehaving ReadLine from looping forever. An empty result
        // at EOF is not counted as a line, which is why "one\ntwo\n" gives two lines.
        while (!stream.IsEOF() && lines.size() < 10) {
            std::string line = stream.ReadLine();
            if (stream.IsEOF() && line.empty())
                break;
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_TRUE(stream.IsEOF());
        std::fclose(handle);
        handle = nullptr;
    }
}

TEST_F(FileStreamTest, BigEndianTwinSwapsTheFirstEightBytesOfABlock)
{
    std::string bytes;
    for (int i = 0; i < 16; ++i)
        bytes.push_back(static_cast<char>(i));
    PXFileBE stream(OpenWith(bytes, "r+b"));
    // PXFileBE reverses bytes 0 to 7 of the block and leaves bytes 8 to 15 in file order.
    PXBlock16 block = stream.ReadBlock16();
    const uint8_t expected[16] = {7, 6, 5, 4, 3, 2, 1, 0, 8, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(std::memcmp(block.bytes, expected, 16), 0);
    // Writing it back restores the file's order.
    ASSERT_TRUE(stream.Seek(0, 0));
    EXPECT_EQ(stream.WriteBlock16(block), 16u);
    // The flush pushes the written block to disk before the file is read back by name.
    std::fflush(handle);
    EXPECT_EQ(dir.Read("data.bin"), bytes);
    ASSERT_TRUE(stream.Seek(0, 0));
    EXPECT_EQ(stream.ReadUInt16(), 0x0100u);
}

TEST_F(FileStreamTest, GetSizeKeepsThePosition)
{
    PXFileLE stream(OpenWith("0123456789"));
    // The first argument is the origin and the second the offset. (0, 3) goes to byte 3, and (2,
    // -1) goes to one byte before the end, '9'. An unknown origin such as 7 is refused.
    ASSERT_TRUE(stream.Seek(0, 3));
    EXPECT_EQ(stream.GetSize(), 10u);
    EXPECT_EQ(stream.Tell(), 3u);
    ASSERT_TRUE(stream.Seek(2, -1));
    EXPECT_EQ(stream.ReadUInt8(), '9');
    EXPECT_FALSE(stream.Seek(7, 0));
}

TEST_F(FileStreamTest, ReadsAndWritesMayFollowEachOtherWithoutASeek)
{
    // A C stream needs a seek between a write and a read; the stream puts it in itself.
    PXFileLE stream(OpenWith("0123456789", "r+b"));
    EXPECT_EQ(stream.ReadUInt8(), '0');
    // After '0' is read at byte 0, "AB" replaces bytes 1 and 2. '3' is then read at byte 3, 'C'
    // replaces byte 4, '5' is read at byte 5, and the position ends at 6.
    EXPECT_EQ(stream.WriteBytes(2, "AB"), 2u);
    EXPECT_EQ(stream.ReadUInt8(), '3');
    EXPECT_EQ(stream.WriteUInt8('C'), 1u);
    EXPECT_EQ(stream.ReadUInt8(), '5');
    EXPECT_EQ(stream.Tell(), 6u);
    std::fflush(handle);
    EXPECT_EQ(dir.Read("data.bin"), "0AB3C56789");
}

}  // namespace
