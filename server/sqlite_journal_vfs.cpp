#include "server/sqlite_journal_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace zandrel {

namespace {

constexpr int kFrameHeaderBytes = 24;
// More than a transaction of the record writer's ever holds; a longer one is written in parts.
constexpr std::size_t kMostHeld = 1 << 20;
// The system layer writes at most 128 KiB less a byte in one call (it masks longer lengths).
constexpr std::size_t kMostPerWrite = 31 * 4096;

// The layer beneath, given to each of this layer's calls.
sqlite3_vfs* Under(sqlite3_vfs* vfs)
{
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

// What a journal file holds back: contiguous bytes from Start. Only its own connection uses it, and SQLite
// makes one connection's calls one at a time.
struct THeld {
    std::vector<char> Bytes;
    sqlite3_int64 Start = 0;
    bool PageNext = false;  // the last write was a frame's header: its page comes next
    bool CommitFrame = false;
};

struct TFile {
    sqlite3_file Base;   // first: SQLite sees this
    sqlite3_file* Real;  // the system layer's file, in the same allocation after this one
    THeld* Held;         // journal files only
};

sqlite3_file* Real(sqlite3_file* f)
{
    return reinterpret_cast<TFile*>(f)->Real;
}

int WriteHeld(TFile* f)
{
    THeld& held = *f->Held;
    held.PageNext = false;
    held.CommitFrame = false;
    if (held.Bytes.empty())
        return SQLITE_OK;
    int rc = SQLITE_OK;
    for (std::size_t done = 0; done < held.Bytes.size() && rc == SQLITE_OK; done += kMostPerWrite) {
        const std::size_t part = std::min(kMostPerWrite, held.Bytes.size() - done);
        rc = f->Real->pMethods->xWrite(f->Real, held.Bytes.data() + done, static_cast<int>(part),
                                       held.Start + static_cast<sqlite3_int64>(done));
    }
    held.Bytes.clear();
    return rc;
}

int WriteHeldOf(sqlite3_file* file)
{
    auto* f = reinterpret_cast<TFile*>(file);
    return f->Held == nullptr ? SQLITE_OK : WriteHeld(f);
}

void Append(THeld& held, const void* data, int amount)
{
    const auto* bytes = static_cast<const char*>(data);
    held.Bytes.insert(held.Bytes.end(), bytes, bytes + amount);
}

int Close(sqlite3_file* file)
{
    auto* f = reinterpret_cast<TFile*>(file);
    const int written = WriteHeldOf(file);
    const int rc = f->Real->pMethods ? f->Real->pMethods->xClose(f->Real) : SQLITE_OK;
    delete f->Held;
    f->Held = nullptr;
    return written != SQLITE_OK ? written : rc;
}

int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset)
{
    if (const int rc = WriteHeldOf(file); rc != SQLITE_OK)
        return rc;
    return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset)
{
    auto* f = reinterpret_cast<TFile*>(file);
    if (f->Held == nullptr)
        return f->Real->pMethods->xWrite(f->Real, data, amount, offset);
    THeld& held = *f->Held;
    if (!held.Bytes.empty() && offset != held.Start + static_cast<sqlite3_int64>(held.Bytes.size()))
        if (const int rc = WriteHeld(f); rc != SQLITE_OK)
            return rc;
    if (held.PageNext) {
        // The page of the frame whose header was just held.
        Append(held, data, amount);
        held.PageNext = false;
        if (held.CommitFrame || held.Bytes.size() >= kMostHeld)
            return WriteHeld(f);
        return SQLITE_OK;
    }
    if (amount == kFrameHeaderBytes) {
        if (held.Bytes.empty())
            held.Start = offset;
        Append(held, data, amount);
        held.PageNext = true;
        // Bytes 4-7 of a frame's header: the database's size in pages after a commit, 0 in any other frame.
        const auto* header = static_cast<const unsigned char*>(data);
        held.CommitFrame = (header[4] | header[5] | header[6] | header[7]) != 0;
        return SQLITE_OK;
    }
    // A write of any other shape (the journal's header) goes in order, at once.
    if (const int rc = WriteHeld(f); rc != SQLITE_OK)
        return rc;
    return f->Real->pMethods->xWrite(f->Real, data, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size)
{
    if (const int rc = WriteHeldOf(file); rc != SQLITE_OK)
        return rc;
    return Real(file)->pMethods->xTruncate(Real(file), size);
}

int Sync(sqlite3_file* file, int flags)
{
    if (const int rc = WriteHeldOf(file); rc != SQLITE_OK)
        return rc;
    return Real(file)->pMethods->xSync(Real(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size)
{
    if (const int rc = WriteHeldOf(file); rc != SQLITE_OK)
        return rc;
    return Real(file)->pMethods->xFileSize(Real(file), size);
}

int Lock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xLock(Real(file), level);
}

int Unlock(sqlite3_file* file, int level)
{
    return Real(file)->pMethods->xUnlock(Real(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* out)
{
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}

int FileControl(sqlite3_file* file, int op, void* arg)
{
    if (const int rc = WriteHeldOf(file); rc != SQLITE_OK)
        return rc;
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

int SectorSize(sqlite3_file* file)
{
    return Real(file)->pMethods->xSectorSize(Real(file));
}

int DeviceCharacteristics(sqlite3_file* file)
{
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out)
{
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags)
{
    return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}

void ShmBarrier(sqlite3_file* file)
{
    Real(file)->pMethods->xShmBarrier(Real(file));
}

int ShmUnmap(sqlite3_file* file, int deleteFlag)
{
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}

int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out)
{
    return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}

int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page)
{
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// A method the system's file lacks (an older version of the interface) is left out here too.
sqlite3_io_methods MethodsLike(const sqlite3_io_methods& real)
{
    sqlite3_io_methods m{};
    m.iVersion = real.iVersion;
    m.xClose = Close;
    m.xRead = Read;
    m.xWrite = Write;
    m.xTruncate = Truncate;
    m.xSync = Sync;
    m.xFileSize = FileSize;
    m.xLock = Lock;
    m.xUnlock = Unlock;
    m.xCheckReservedLock = CheckReservedLock;
    m.xFileControl = FileControl;
    m.xSectorSize = SectorSize;
    m.xDeviceCharacteristics = DeviceCharacteristics;
    if (real.iVersion >= 2) {
        m.xShmMap = real.xShmMap ? ShmMap : nullptr;
        m.xShmLock = real.xShmLock ? ShmLock : nullptr;
        m.xShmBarrier = real.xShmBarrier ? ShmBarrier : nullptr;
        m.xShmUnmap = real.xShmUnmap ? ShmUnmap : nullptr;
    }
    if (real.iVersion >= 3) {
        m.xFetch = real.xFetch ? Fetch : nullptr;
        m.xUnfetch = real.xUnfetch ? Unfetch : nullptr;
    }
    return m;
}

constexpr std::size_t kRealOffset =
    (sizeof(TFile) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* f = reinterpret_cast<TFile*>(file);
    f->Base.pMethods = nullptr;
    f->Real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kRealOffset);
    f->Held = nullptr;
    const int rc = Under(vfs)->xOpen(Under(vfs), name, f->Real, flags, outFlags);
    if (rc != SQLITE_OK || f->Real->pMethods == nullptr) {
        if (f->Real->pMethods != nullptr)
            f->Real->pMethods->xClose(f->Real);
        return rc != SQLITE_OK ? rc : SQLITE_CANTOPEN;
    }
    // One table of methods per kind of the system's file (it has several), kept while the process runs:
    // a connection may close after static objects are gone.
    static std::mutex tablesMutex;
    static auto* tables = new std::deque<std::pair<const sqlite3_io_methods*, sqlite3_io_methods>>;
    {
        std::lock_guard lock(tablesMutex);
        const sqlite3_io_methods* real = f->Real->pMethods;
        auto found = std::find_if(tables->begin(), tables->end(), [real](const auto& t) { return t.first == real; });
        if (found == tables->end())
            found = tables->insert(tables->end(), {real, MethodsLike(*real)});
        f->Base.pMethods = &found->second;
    }
    if (flags & SQLITE_OPEN_WAL)
        f->Held = new (std::nothrow) THeld;  // without memory for it, the journal is written as it comes
    return SQLITE_OK;
}

// The layer's other calls are those of the layer beneath.
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir)
{
    return Under(vfs)->xDelete(Under(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out)
{
    return Under(vfs)->xAccess(Under(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out)
{
    return Under(vfs)->xFullPathname(Under(vfs), name, size, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name)
{
    return Under(vfs)->xDlOpen(Under(vfs), name);
}
void DlError(sqlite3_vfs* vfs, int size, char* out)
{
    Under(vfs)->xDlError(Under(vfs), size, out);
}
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void)
{
    return Under(vfs)->xDlSym(Under(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle)
{
    Under(vfs)->xDlClose(Under(vfs), handle);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out)
{
    return Under(vfs)->xRandomness(Under(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int microseconds)
{
    return Under(vfs)->xSleep(Under(vfs), microseconds);
}
int CurrentTime(sqlite3_vfs* vfs, double* out)
{
    return Under(vfs)->xCurrentTime(Under(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out)
{
    return Under(vfs)->xGetLastError ? Under(vfs)->xGetLastError(Under(vfs), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out)
{
    return Under(vfs)->xCurrentTimeInt64(Under(vfs), out);
}

}  // namespace

void RegisterGatheringJournalVfs(const char* name, const char* under)
{
    sqlite3_vfs* beneath = sqlite3_vfs_find(under);
    if (beneath == nullptr)
        throw std::runtime_error(std::string("SQLite has no file layer ") + (under ? under : "by default"));
    auto* vfs = new sqlite3_vfs{};  // SQLite keeps it registered for the life of the process
    vfs->iVersion = 2;
    vfs->szOsFile = static_cast<int>(kRealOffset) + beneath->szOsFile;
    vfs->mxPathname = beneath->mxPathname;
    vfs->zName = name;
    vfs->pAppData = beneath;
    vfs->xOpen = Open;
    vfs->xDelete = Delete;
    vfs->xAccess = Access;
    vfs->xFullPathname = FullPathname;
    vfs->xDlOpen = DlOpen;
    vfs->xDlError = DlError;
    vfs->xDlSym = DlSym;
    vfs->xDlClose = DlClose;
    vfs->xRandomness = Randomness;
    vfs->xSleep = Sleep;
    vfs->xCurrentTime = CurrentTime;
    vfs->xGetLastError = GetLastError;
    vfs->xCurrentTimeInt64 = beneath->iVersion >= 2 && beneath->xCurrentTimeInt64 ? CurrentTimeInt64 : nullptr;
    if (sqlite3_vfs_register(vfs, 0) != SQLITE_OK) {
        delete vfs;
        throw std::runtime_error(std::string("cannot register SQLite's file layer ") + name);
    }
}

const char* GatheringJournalVfs()
{
    static constexpr const char* kName = "zandrel-gathered-journal";
    static const bool registered = (RegisterGatheringJournalVfs(kName, nullptr), true);
    (void)registered;
    return kName;
}

}  // namespace zandrel
