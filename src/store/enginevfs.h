// A thin layer over the system's SQLite file layer (VFS) that every engine
// connection uses. It forwards each call unchanged but for two things:
//  1. A write refused for want of room is reported as SQLITE_FULL ("database
//     or disk is full") whatever the system called it: ENOSPC, an exhausted
//     quota (EDQUOT) or a file-size limit (EFBIG). The system's own layer
//     says so for ENOSPC only and calls the others a disk I/O error.
//  2. The errno of the last failed file operation is kept, so that a "disk
//     I/O error" can say what the system said about it.
#pragma once

namespace kelvra {

// Registers the layer on first use (never as SQLite's default) and returns
// its name for sqlite3_open_v2; nullptr (the default layer) when it cannot
// be registered.
const char* EngineVfsName();

// errno of the last failed read, write, sync, truncate or shared-memory map
// through the layer in this thread; 0 when none failed since the last
// ClearLastFileError.
int LastFileError();
void ClearLastFileError();

} // namespace kelvra
