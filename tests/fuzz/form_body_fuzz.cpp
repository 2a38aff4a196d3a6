// libFuzzer target: a request body as anyone on the internet may post it, through the form decoding, the
// charset of either body form and the recognition of the request.
// Promises: a decoded body encodes back to the same fields; a field-list value is taken as it is or not
// at all; a raw-form value always comes out as text the field-list check takes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "server/club_requests.h"
#include "server/form_body.h"
#include "tests/fuzz/fuzz_check.h"

using namespace zandrel;
using zandrel::fuzz::Check;

namespace {

std::string Encoded(const std::string& bytes)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const auto fields = DecodeFormBody(body);
    if (!fields)
        return 0;
    std::string again;
    std::vector<std::string_view> names;
    for (const TBodyField& field : *fields) {
        again += (again.empty() ? "" : "&") + Encoded(field.Name) + "=" + Encoded(field.Value);
        names.push_back(field.Name);
        const auto utf8 = FieldListValue(field.Value);
        Check(!utf8 || *utf8 == field.Value);
        const auto raw = RawFormValue(field.Value);
        Check(!raw || FieldListValue(*raw).has_value());
    }
    const auto decodedAgain = DecodeFormBody(again);
    Check(decodedAgain.has_value() && decodedAgain->size() == fields->size());
    for (std::size_t i = 0; i < fields->size(); ++i)
        Check((*decodedAgain)[i].Name == (*fields)[i].Name && (*decodedAgain)[i].Value == (*fields)[i].Value);
    for (const TClubServiceKind service :
         {TClubServiceKind::Account, TClubServiceKind::Records, TClubServiceKind::Stats})
        if (const TRequestShape* shape = RecogniseRequest(service, names))
            Check(shape->Service == service && shape->Fields.size() == names.size());
    return 0;
}
