// Members' photos on the club server: an upload is taken only from the member it names, with that member's
// password, and only as a JPEG of the editor's size; a photo of any size on the disk is served without being
// read into memory whole.

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "club_test_support.h"
#include "online/photo_rules.h"
#include "online/replay_text.h"

namespace zandrel::test {
namespace {

// A JPEG head as an encoder writes it: start of image, an APP0 segment, a comment of `padding` bytes (to
// make the file as large as a test needs), the frame with its size, the scan, the end of image.
std::string Jpeg(int width, int height, std::size_t padding = 100)
{
    auto segment = [](unsigned char marker, std::string payload) {
        const std::size_t length = payload.size() + 2;
        std::string s{'\xFF', static_cast<char>(marker), static_cast<char>(length >> 8), static_cast<char>(length)};
        return s + payload;
    };
    std::string out("\xFF\xD8", 2);
    out += segment(0xE0, std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
    while (padding > 0) {
        const std::size_t piece = std::min<std::size_t>(padding, 60000);
        out += segment(0xFE, std::string(piece, 'c'));
        padding -= piece;
    }
    std::string frame{8,
                      static_cast<char>(height >> 8),
                      static_cast<char>(height),
                      static_cast<char>(width >> 8),
                      static_cast<char>(width),
                      1,
                      1,
                      0x11,
                      0};
    out += segment(0xC0, frame);
    out += segment(0xDA, std::string("\1\1\0\0\x3F\0", 6));
    out += std::string(64, '\x55') + "\xFF\xD9";
    return out;
}

std::string Text(const std::string& bytes)
{
    return ReplayToText(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The status line the server answers a POST head announcing `length` bytes with, before any of them is sent.
std::string HeadOnlyStatus(int port, const std::string& path, std::size_t length)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    std::string reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
        const std::string head = "POST " + path + " HTTP/1.1\r\nHost: club\r\nUser-Agent: " + BuiltInClientTag() +
                                 "\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
        ::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        timeval wait{20, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        char buffer[256];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got > 0)
            reply.assign(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return reply.substr(0, 12);  // "HTTP/1.1 413"
}

long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::string(field).size()));
    return -1;
}

class ClubPhotos : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& [nick, pw] : {std::pair{"Ann", "annpw1"}, std::pair{"Bob", "bobpw1"}})
            ASSERT_EQ(Club.Post("/account", RawBody(NewAccountFields(nick, pw))).Body, "ok");
        Pictures = Club.DataDir / "pictures";
        std::ofstream(Pictures / "Ann.jpg", std::ios::binary) << OldPhoto;
    }

    TTestReply Upload(const std::string& path, const std::string& pw, const std::string& jpeg,
                      const std::string& userAgent = BuiltInClientTag()) const
    {
        return Club.Post(path, ListBody({{"pw", pw}, {"photo", Text(jpeg)}}), userAgent);
    }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Pictures))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TTestClub Club{kSqlite};
    std::filesystem::path Pictures;
    const std::string OldPhoto = Jpeg(200, 250, 10);
};

TEST_F(ClubPhotos, EveryBadUploadIsRefusedWithItsReasonAndThePhotoStaysAsItWas)
{
    const std::string good = Jpeg(200, 250, 30000);
    const struct {
        const char* why;
        std::string path;
        std::string pw;
        std::string jpeg;
        int status;
        std::string body;
    } cases[] = {
        {"another member's photo", "/pictures/Ann.jpg", "bobpw1", good, 403, "no:auth"},
        {"a wrong password", "/pictures/Ann.jpg", "annpw2", good, 403, "no:auth"},
        {"no such member", "/pictures/Zed.jpg", "annpw1", good, 403, "no:auth"},
        {"not a JPEG", "/pictures/Ann.jpg", "annpw1", "\x89PNG\r\n\x1A\n" + std::string(500, 'p'), 403,
         "no:photo not a JPEG"},
        {"a JPEG cut short", "/pictures/Ann.jpg", "annpw1", good.substr(0, 200), 403, "no:photo not a JPEG"},
        {"one row too many", "/pictures/Ann.jpg", "annpw1", Jpeg(200, 251), 403,
         "no:photo 200x251 pixels, not 200x250"},
        {"too wide", "/pictures/Ann.jpg", "annpw1", Jpeg(250, 200), 403, "no:photo 250x200 pixels, not 200x250"},
        {"over 64 KiB", "/pictures/Ann.jpg", "annpw1", Jpeg(200, 250, kMaxPhotoBytes), 403,
         "no:photo larger than 65536 bytes"},
        {"a name that is no nick", "/pictures/..%2Fclub.jpg", "annpw1", good, 404, "no"},
    };
    for (const auto& c : cases) {
        const TTestReply reply = Upload(c.path, c.pw, c.jpeg);
        EXPECT_EQ(reply.Status, c.status) << c.why;
        EXPECT_EQ(reply.Body, c.body) << c.why;
        EXPECT_EQ(FileBytes(Pictures / "Ann.jpg"), OldPhoto) << c.why;
        EXPECT_EQ(Files(), std::vector<std::string>{"Ann.jpg"}) << c.why;  // nothing else written, nothing left
    }
    EXPECT_EQ(Upload("/pictures/Ann.jpg", "annpw1", good, "curl/8.0").Body, "no");  // not the game
    EXPECT_EQ(Club.Post("/pictures/Ann.jpg", "pw=annpw1&photo=" + Text(good) + "&nick=Bob").Status, 400);
    EXPECT_EQ(Club.Post("/pictures/Ann.jpg", "pw=annpw1&photo=" + Text(good) + "=").Body, "no:photo not base64url");
    // A body past the upload's own limit is refused from its head.
    EXPECT_EQ(HeadOnlyStatus(Club.Port, "/pictures/Ann.jpg", 96 * 1024 + 1), "HTTP/1.1 413");
    EXPECT_EQ(FileBytes(Pictures / "Ann.jpg"), OldPhoto);
}

TEST_F(ClubPhotos, TheMembersOwnPhotoReplacesTheOldOneAndIsServedBack)
{
    // Larger than the services' 16 KiB body: the upload's own limit lets it through, theirs stays.
    const std::string photo = Jpeg(200, 250, 40000);
    const std::string body = ListBody({{"pw", "annpw1"}, {"photo", Text(photo)}});
    EXPECT_EQ(Club.Post("/account", body).Status, 413);

    const TTestReply reply = Upload("/pictures/Ann.jpg", "annpw1", photo);
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Body, "ok");
    EXPECT_EQ(FileBytes(Pictures / "Ann.jpg"), photo);
    EXPECT_EQ(Upload("/pictures/Bob.jpg", "bobpw1", Jpeg(200, 250)).Body, "ok");  // a first photo
    EXPECT_EQ(Files(), (std::vector<std::string>{"Ann.jpg", "Bob.jpg"}));

    auto client = Club.Client();
    const auto served = client->Get("/pictures/Ann.jpg");
    ASSERT_TRUE(served);
    EXPECT_EQ(served->status, 200);
    EXPECT_EQ(served->body, photo);
    EXPECT_EQ(served->get_header_value("Content-Type"), "image/jpeg");
    EXPECT_EQ(served->get_header_value("X-Content-Type-Options"), "nosniff");
}

TEST_F(ClubPhotos, ALargeFileIsServedWholeWithoutBeingReadIntoMemory)
{
    // Sparse: takes no disk, but every byte is read and sent.
    constexpr long kBytes = 32L << 20;
    const std::filesystem::path big = Pictures / "Bob.jpg";
    const int fd = ::open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, kBytes), 0);
    ::close(fd);

    // The peak resident size starts again from here, so what the download costs is what it adds.
    std::ofstream("/proc/self/clear_refs") << "5";
    const long before = StatusKb("VmHWM:");
    ASSERT_GT(before, 0);
    auto client = Club.Client();
    long received = 0;
    const auto reply = client->Get("/pictures/Bob.jpg", [&](const char*, std::size_t n) {
        received += static_cast<long>(n);
        return true;
    });
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(received, kBytes);
    EXPECT_EQ(reply->get_header_value("Content-Length"), std::to_string(kBytes));
    // Read whole, the file would add twice its size (the string stream's buffer and the copy it hands out).
    // Sent in pieces it adds far less than its size, though not nothing: under the address sanitizer, the
    // small buffers of each piece are held in its quarantine for a while after they are freed.
    EXPECT_LT(StatusKb("VmHWM:") - before, kBytes / 1024);
}

TEST(PhotoRules, TheFrameSizeComesFromTheHeaderAndAnythingElseIsNoJpeg)
{
    const std::string good = Jpeg(200, 250);
    std::string progressive = good;
    progressive[progressive.find("\xFF\xC0")] = '\xFF', progressive[progressive.find("\xFF\xC0") + 1] = '\xC2';
    std::string filled = good;
    filled.insert(2, "\xFF\xFF");  // fill bytes before a marker
    // A Huffman table shares the frames' marker range; its bytes must not be taken for a size.
    std::string table = good;
    table.insert(2, std::string("\xFF\xC4\x00\x08\x00\x01\x00\x02\x00\x03", 10));
    std::string scanFirst = good;
    scanFirst.erase(scanFirst.find("\xFF\xC0"), 2 + 2 + 9);
    const struct {
        const char* what;
        std::string bytes;
        std::optional<TJpegSize> size;
    } cases[] = {
        {"baseline", good, TJpegSize{200, 250}},
        {"progressive", progressive, TJpegSize{200, 250}},
        {"fill bytes", filled, TJpegSize{200, 250}},
        {"a table before the frame", table, TJpegSize{200, 250}},
        {"nothing", "", std::nullopt},
        {"no start of image", good.substr(2), std::nullopt},
        {"a segment longer than the file", good.substr(0, 30), std::nullopt},
        {"the scan before any frame", scanFirst, std::nullopt},
        {"bytes between segments", good.substr(0, 2) + "x" + good.substr(2), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JpegFrameSize(c.bytes), c.size) << c.what;
    EXPECT_EQ(PhotoProblem(good), "");
}

}  // namespace
}  // namespace zandrel::test
