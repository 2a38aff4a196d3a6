#pragma once
// The club's tables, as one set of statements for either SQL engine, and the column lists the storage's
// statements share with them.

#include <array>
#include <string>
#include <vector>

#include "server/sql_database.h"

namespace zandrel {

// The profile texts' columns, in the wire order of TProfileTexts.
inline constexpr std::array<const char*, 14> kInfoColumns = {
    "name1", "name2", "about",    "telephone", "emailo",  "website",    "skype",
    "ok",    "vk",    "telegram", "facebook",  "twitter", "instagramm", "youtube"};

// The profile columns, each after `prefix` (a table's alias and its dot, or nothing), comma-separated.
std::string InfoColumnList(const std::string& prefix);

// A world record's columns after its id, in the order the storage binds them.
inline constexpr const char* kRecordColumns = "gid, score, nick, country, city, r07, r08, r09, r10";

// Every table and index, created where missing: applied at each start, so a new table reaches an old
// database too.
std::vector<std::string> ClubSchemaStatements(TSqlDialect dialect);

}  // namespace zandrel
