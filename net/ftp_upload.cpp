/*
 * Uploads one in-memory buffer to an FTP server, using a libcurl handle made for this call alone.
 * FtpUpload first checks the file name, host, port and folder. It then builds the address with
 * FileUrl and feeds the bytes to libcurl through ReadData, from a Source on its own stack. Finally
 * it turns libcurl's code into a TNetResult. Folder and file names are converted from Windows-1251
 * to UTF-8 and escaped one segment at a time. Nothing is kept from one call to the next.
 */
#include "net/ftp_upload.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>

#include "ui/text8.h"

namespace zandrel {

namespace {

// Sent counts the bytes already handed to libcurl. Data must stay valid until curl_easy_perform
// returns.
struct Source {
    std::string_view Data;
    std::size_t Sent = 0;
};

// libcurl asks for up to size*count bytes at a time. With a 100000-byte photo and a 65536-byte
// buffer, the first call gives 65536 bytes, the second 34464, and the third 0, which tells libcurl
// the upload is complete.
size_t ReadData(char* buffer, size_t size, size_t count, void* user)
{
    auto* s = static_cast<Source*>(user);
    const size_t n = std::min(size * count, s->Data.size() - s->Sent);
    std::memcpy(buffer, s->Data.data() + s->Sent, n);
    s->Sent += n;
    return n;
}

// Counts bytes below 0x20 and DEL only, so Windows-1251 letters above 0x7F pass.
bool HasControl(std::string_view s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

bool IsPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos &&
           !HasControl(name);
}

bool IsPlainHost(std::string_view host)
{
    return !host.empty() && host.find_first_of("/@?#[] \\") == std::string_view::npos && !HasControl(host);
}

// The address of the file, with the names in UTF-8 as FTP servers expect them today. Libcurl (asked not to change
// folders) sends the path as it stands after the host, so an absolute folder keeps its leading "/" as %2F.
std::string FileUrl(const TFtpTarget& t, std::string_view fileName)
{
    std::string url = "ftp://" + t.Host + ":" + std::to_string(t.Port) + "/";
    std::string_view folder = t.Folder;
    if (!folder.empty() && folder.front() == '/') {
        url += "%2F";
        folder.remove_prefix(1);
    }
    while (!folder.empty()) {
        const auto slash = folder.find('/');
        const std::string_view segment = folder.substr(0, slash);
        // Empty segments, from "//" or a trailing "/", are skipped, so the path never holds an
        // empty folder name.
        if (!segment.empty())
            url += UrlEscape(Cp1251ToUtf8(segment)) + "/";
        folder.remove_prefix(slash == std::string_view::npos ? folder.size() : slash + 1);
    }
    return url + UrlEscape(Cp1251ToUtf8(fileName));
}

}  // namespace

TNetResult FtpUpload(const TFtpTarget& target, std::string_view fileName, std::string_view data, TNetTimeouts timeouts)
{
    TNetResult result;
    if (!IsPlainFileName(fileName)) {
        result.Error = "the file name is not a plain name";
        return result;
    }
    // The folder may contain "/" because FileUrl splits it, but it may not contain control bytes.
    if (!IsPlainHost(target.Host) || target.Port < 1 || target.Port > 65535 || HasControl(target.Folder)) {
        result.Error = "the photo server's address is not valid";
        return result;
    }
    try {
        EnsureCurlInitialised();
        CURL* curl = curl_easy_init();
        if (!curl) {
            result.Error = "the FTP client could not be created";
            return result;
        }
        const std::string url = FileUrl(target, fileName);
        char errorText[CURL_ERROR_SIZE] = {};
        Source source{data, 0};
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(curl, CURLOPT_PROXY, "");
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        // the credentials go in options, not in the address, so no error text can carry them
        curl_easy_setopt(curl, CURLOPT_USERNAME, target.User.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, target.Password.c_str());
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(curl, CURLOPT_FTPPORT, nullptr);  // passive mode
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, ReadData);
        curl_easy_setopt(curl, CURLOPT_READDATA, &source);
        // Gives libcurl the exact size of the upload in advance.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts.Connect.count()));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts.Total.count()));
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        const CURLcode code = curl_easy_perform(curl);
        // For FTP this is the last reply code of the server, and it is read before the handle is
        // released.
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.Status);
        curl_easy_cleanup(curl);
        if (code == CURLE_OK)
            result.Ok = true;
        else
            result.Error = errorText[0] ? errorText : curl_easy_strerror(code);
    } catch (const std::exception& e) {
        // Only std::exception is caught here. Building the address, for example, can throw
        // std::bad_alloc.
        result.Ok = false;
        result.Error = e.what();
    }
    return result;
}

}  // namespace zandrel
