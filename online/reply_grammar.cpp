/*
 * Cuts service replies into fields and numbers, using "$" as the opener and " ", "~", "*" or "#"
 * as separators and closers. Every result is a string_view into the reply, so the reply's storage
 * must outlive the results. OpeningDollar and LastOpeningDollar find where a record or number
 * starts, skipping a "$" in the last position. CutFields splits a record into at most maxFields
 * pieces, and the public readers pair these helpers with TextToInt.
 */
#include "online/reply_grammar.h"

#include "online/real_text.h"

namespace zandrel {

namespace {

// The first "$" at or after `from` that is not the reply's last character.
std::size_t OpeningDollar(std::string_view reply, std::size_t from)
{
    const std::size_t p = reply.find('$', from);
    // A "$" in the last position opens nothing, so "ok$" has no opening "$".
    if (p == std::string_view::npos || p + 1 >= reply.size())
        return std::string_view::npos;
    return p;
}

// The last "$" that is not the reply's last character.
std::size_t LastOpeningDollar(std::string_view reply)
{
    if (reply.size() < 2)
        return std::string_view::npos;
    // Searching back from size-2 skips the final character: in "$12$" the "$" at index 0 is found.
    return reply.rfind('$', reply.size() - 2);
}

// The record is cut as if a separator stood in front of it and one behind it: the piece after that last
// separator is one more, empty field, so a record one field short reads that field as empty.
std::vector<std::string_view> CutFields(std::string_view record, char separator, std::size_t maxFields)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // This stops at maxFields even in the middle of a record. For "a b" with a cap of 12 the
    // result is "a", "b" and an empty third field from the implied trailing separator.
    while (fields.size() < maxFields) {
        const std::size_t sep = record.find(separator, start);
        if (sep == std::string_view::npos) {
            // This piece is empty when the record ends in a separator, so "a " gives "a", "" and
            // "".
            fields.push_back(record.substr(start));
            if (fields.size() < maxFields)
                fields.push_back(record.substr(record.size()));
            break;
        }
        fields.push_back(record.substr(start, sep - start));
        start = sep + 1;
    }
    return fields;
}

}  // namespace

bool HasMarker(std::string_view reply, std::string_view marker)
{
    return reply.find(marker) != std::string_view::npos;
}

bool HasRefusal(std::string_view reply)
{
    // With no "$", find returns npos, and substr then keeps the whole reply for the search.
    return HasMarker(reply.substr(0, reply.find('$')), "no");
}

std::optional<std::vector<std::string_view>> ReadSingleRecord(std::string_view reply, char closing, char separator,
                                                              std::size_t maxFields)
{
    const std::size_t open = OpeningDollar(reply, 0);
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view record = reply.substr(open + 1);
    // With no closing character, find gives npos, and substr(0, npos) keeps the rest of the reply.
    record = record.substr(0, record.find(closing));
    return CutFields(record, separator, maxFields);
}

std::vector<std::vector<std::string_view>> ReadRecordList(std::string_view reply, std::size_t maxRecords,
                                                          std::size_t maxFields)
{
    std::vector<std::vector<std::string_view>> records;
    std::size_t from = 0;
    while (records.size() < maxRecords) {
        const std::size_t open = OpeningDollar(reply, from);
        if (open == std::string_view::npos)
            break;
        std::string_view record = reply.substr(open + 1);
        record = record.substr(0, record.find('*'));
        records.push_back(CutFields(record, ' ', maxFields));
        // Resuming just after the opener means any "$" inside an earlier record's text opens
        // another record.
        from = open + 1;
    }
    return records;
}

std::optional<int> ReadNumber(std::string_view reply)
{
    const std::size_t open = LastOpeningDollar(reply);
    if (open == std::string_view::npos)
        return std::nullopt;
    std::size_t end = open + 1;
    // Only the leading digits are taken, so "$12abc" gives 12, while a "-" right after the "$"
    // gives nothing.
    while (end < reply.size() && reply[end] >= '0' && reply[end] <= '9')
        ++end;
    if (end == open + 1)
        return std::nullopt;
    return TextToInt(reply.substr(open + 1, end - open - 1));
}

std::optional<int> ReadEnclosedNumber(std::string_view reply)
{
    const std::size_t open = OpeningDollar(reply, 0);
    if (open == std::string_view::npos)
        return std::nullopt;
    std::string_view text = reply.substr(open + 1);
    return TextToInt(text.substr(0, text.find('$')));
}

bool ReadStatus(std::string_view reply)
{
    const std::size_t open = LastOpeningDollar(reply);
    if (open == std::string_view::npos)
        return false;
    std::string_view status = reply.substr(open + 1);
    status = status.substr(0, status.find('#'));
    // The first character of the status is skipped: "$1ok#" reads "1ok" and succeeds, while "$ok"
    // reads "ok", only 2 characters, and fails.
    return status.size() >= 3 && status.substr(1, 2) == "ok";
}

}  // namespace zandrel
