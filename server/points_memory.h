#pragma once
// The balances a SQLite club answers from memory, and the database that tells it when to forget them.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/sql_database.h"

namespace zandrel {

// Balances read from a database that only this process writes (SQLite), so points reads can be answered
// without the database. Any write forgets them all, once it has committed and before it is acknowledged.
// A read fills an entry only when no write ended meanwhile: the value it read might be older than that
// write.
class TPointsMemory {
public:
    std::uint64_t Generation()
    {
        std::lock_guard lock(FMutex);
        return FGeneration;
    }

    std::optional<std::int64_t> Find(const std::string& nick)
    {
        std::lock_guard lock(FMutex);
        const auto found = FPoints.find(nick);
        return found == FPoints.end() ? std::nullopt : std::optional(found->second);
    }

    void Remember(const std::string& nick, std::int64_t points, std::uint64_t readAt)
    {
        std::lock_guard lock(FMutex);
        if (readAt == FGeneration && FPoints.size() < kLimit)
            FPoints[nick] = points;
    }

    void Forget()
    {
        std::lock_guard lock(FMutex);
        FPoints.clear();
        ++FGeneration;
    }

private:
    static constexpr std::size_t kLimit = 100000;
    std::mutex FMutex;
    std::unordered_map<std::string, std::int64_t> FPoints;
    std::uint64_t FGeneration = 0;
};

// The database with every write followed by a call, whether the write committed or failed.
class TWatchedDatabase : public TSqlDatabase {
public:
    TWatchedDatabase(std::unique_ptr<TSqlDatabase> inner, std::function<void()> afterWrite)
        : FInner(std::move(inner)), FAfterWrite(std::move(afterWrite))
    {}

    TSqlDialect Dialect() const override { return FInner->Dialect(); }
    void Read(const std::function<void(TSqlSession&)>& work) override { FInner->Read(work); }
    bool QueryLater(std::string sql, std::vector<TSqlParam> params, TRowsDone done) override
    {
        return FInner->QueryLater(std::move(sql), std::move(params), std::move(done));
    }
    bool QueryKeyLater(const TKeyedRead& read, std::string key, TRowsDone done) override
    {
        return FInner->QueryKeyLater(read, std::move(key), std::move(done));
    }

    void Write(const std::function<void(TSqlSession&)>& work) override
    {
        try {
            FInner->Write(work);
        } catch (...) {
            FAfterWrite();
            throw;
        }
        FAfterWrite();
    }

    void ApplySchema(const std::vector<std::string>& statements) override
    {
        FInner->ApplySchema(statements);
        FAfterWrite();
    }

private:
    std::unique_ptr<TSqlDatabase> FInner;
    std::function<void()> FAfterWrite;
};

}  // namespace zandrel
