#pragma once
// SQLite's file layer over the system's own, with a transaction's journal writes gathered into one.
//
// In WAL mode SQLite writes each page of a commit to the journal in two writes (the frame's 24-byte
// header, then the page): a record write into a large table commits some 30 pages, so 60 system calls.
// Here the frames of a transaction are held until its commit frame (the one whose header names the
// database's size) and then written in one call (in parts of 124 KiB when larger: the system layer takes
// no more at once); that write's error is the commit's error. A committed
// transaction is therefore in the file, as before, by the time SQLite lets any reader see it. Anything else
// (the journal's own header, a write elsewhere, a read, a sync, a truncation, a size, a close) first writes
// what is held. Files other than the journal are passed through untouched.

namespace zandrel {

// The layer over SQLite's default one: its name for sqlite3_open_v2, registered at the first call (not as
// the default).
const char* GatheringJournalVfs();
// The same layer over the one named `under` (nullptr: the default), registered as `name`, which must
// outlive the process's use of it.
void RegisterGatheringJournalVfs(const char* name, const char* under);

}  // namespace zandrel
