/*
 * Puts a file layer of its own in front of the system's default SQLite VFS and passes the calls
 * through to it. Register builds the method tables and the VFS object; Open then places the system
 * layer's file behind a small header and picks the table that matches its version, and later calls
 * reach the real file through Real and Methods. Opening, reading, writing, truncating, syncing and
 * mapping shared memory go through Checked, which may change the result code and keeps errno for
 * LastFileError. The tables and realVfs are filled once, before a file can be opened through the
 * layer.
 */
#include "enginevfs.h"

#include "common/systemerror.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace kelvra {

namespace {

// Kept per thread, so a failure on one thread neither shows up in nor overwrites what another
// thread reads. A successful call leaves it alone; only ClearLastFileError sets it back to 0.
thread_local int lastFileError = 0;

sqlite3_vfs* realVfs = nullptr;
// SQLite keeps the address of this object after registration, not a copy, so it has to have static
// lifetime.
sqlite3_vfs layerVfs;

// The layer's file: its own header, then the system layer's file.
struct LayerFile {
    // Must stay the first member: SQLite holds a pointer to this header, and Real casts it back to
    // the whole LayerFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<LayerFile*>(file)->real;
}

const sqlite3_io_methods& Methods(sqlite3_file* file)
{
    return *Real(file)->pMethods;
}

// Keeps errno of a failed call and turns "no room" into SQLITE_FULL.
int Checked(int rc, int error)
{
    if (rc == SQLITE_OK)
        return rc;
    // With an error of 0 the call failed without errno being set, and the value kept before stays.
    if (error != 0)
        lastFileError = error;
    // The low byte is the primary code, so extended I/O codes match too: SQLITE_IOERR_WRITE is
    // 778, and 778 & 0xff is 10, which is SQLITE_IOERR.
    if ((rc & 0xff) == SQLITE_IOERR && IsDiskFullError(error))
        return SQLITE_FULL;
    return rc;
}

int Close(sqlite3_file* f)
{
    return Methods(f).xClose(Real(f));
}

int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    // Calls that succeed need not reset errno, so it is cleared first; a value left by earlier
    // work could otherwise be kept as the cause of this failure.
    errno = 0;
    const int rc = Methods(f).xRead(Real(f), buffer, amount, offset);
    // A short read is SQLite's ordinary end of file, not a failure.
    return rc == SQLITE_IOERR_SHORT_READ ? rc : Checked(rc, errno);
}

int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    errno = 0;
    const int rc = Methods(f).xWrite(Real(f), buffer, amount, offset);
    return Checked(rc, errno);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    errno = 0;
    const int rc = Methods(f).xTruncate(Real(f), size);
    return Checked(rc, errno);
}

int Sync(sqlite3_file* f, int flags)
{
    errno = 0;
    const int rc = Methods(f).xSync(Real(f), flags);
    return Checked(rc, errno);
}

int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Methods(f).xFileSize(Real(f), size);
}

// Passed on without Checked: SQLITE_BUSY is an ordinary answer while another connection holds the
// lock, and it must not replace the errno of a real failure.
int Lock(sqlite3_file* f, int level)
{
    return Methods(f).xLock(Real(f), level);
}

int Unlock(sqlite3_file* f, int level)
{
    return Methods(f).xUnlock(Real(f), level);
}

int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Methods(f).xCheckReservedLock(Real(f), out);
}

int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Methods(f).xFileControl(Real(f), op, arg);
}

int SectorSize(sqlite3_file* f)
{
    return Methods(f).xSectorSize(Real(f));
}

int DeviceCharacteristics(sqlite3_file* f)
{
    return Methods(f).xDeviceCharacteristics(Real(f));
}

// Mapping with extend set can grow the shared-memory file, so it can run out of room just as a
// write can.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    errno = 0;
    const int rc = Methods(f).xShmMap(Real(f), region, size, extend, out);
    return Checked(rc, errno);
}

int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Methods(f).xShmLock(Real(f), offset, n, flags);
}

void ShmBarrier(sqlite3_file* f)
{
    Methods(f).xShmBarrier(Real(f));
}

int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Methods(f).xShmUnmap(Real(f), deleteFlag);
}

int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return Methods(f).xFetch(Real(f), offset, amount, out);
}

int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return Methods(f).xUnfetch(Real(f), offset, page);
}

// One table per version of the system layer's files: SQLite decides what a
// file can do (shared memory for the write-ahead log, memory mapping) from
// the version of its methods.
sqlite3_io_methods layerMethods[3];

// Zeroing each table first leaves null the entries its version lacks: table 1 has no Shm
// functions, table 2 adds them, and table 3 has Fetch and Unfetch as well.
void MakeMethods()
{
    for (int v = 1; v <= 3; ++v) {
        sqlite3_io_methods& m = layerMethods[v - 1];
        std::memset(&m, 0, sizeof m);
        m.iVersion = v;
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
        if (v >= 2) {
            m.xShmMap = ShmMap;
            m.xShmLock = ShmLock;
            m.xShmBarrier = ShmBarrier;
            m.xShmUnmap = ShmUnmap;
        }
        if (v >= 3) {
            m.xFetch = Fetch;
            m.xUnfetch = Unfetch;
        }
    }
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* layer = reinterpret_cast<LayerFile*>(file);
    layer->real = reinterpret_cast<sqlite3_file*>(layer + 1);
    // Nulled before the call, so that the test further down shows what xOpen did and not what the
    // memory held before.
    layer->real->pMethods = nullptr;
    errno = 0;
    const int opened = realVfs->xOpen(realVfs, name, layer->real, flags, outFlags);
    const int rc = Checked(opened, errno);
    // SQLite closes a file whose methods are set even when opening failed.
    const sqlite3_io_methods* methods = layer->real->pMethods;
    if (!methods) {
        // Null methods tell SQLite that there is nothing to close.
        layer->base.pMethods = nullptr;
        return rc;
    }
    // Clamped to the tables that exist: a version of 4 uses the third table, a version of 0 the
    // first.
    const int version = methods->iVersion < 1 ? 1 : methods->iVersion > 3 ? 3 : methods->iVersion;
    layer->base.pMethods = &layerMethods[version - 1];
    return rc;
}

// Like the calls below, this hands the system layer its own VFS object instead of the layer's,
// since a VFS may find its private data through that pointer.
int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    return realVfs->xDelete(realVfs, name, syncDir);
}

int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return realVfs->xAccess(realVfs, name, flags, out);
}

int FullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return realVfs->xFullPathname(realVfs, name, size, out);
}

void* DlOpen(sqlite3_vfs*, const char* name)
{
    return realVfs->xDlOpen(realVfs, name);
}

void DlError(sqlite3_vfs*, int size, char* out)
{
    realVfs->xDlError(realVfs, size, out);
}

void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void)
{
    return realVfs->xDlSym(realVfs, handle, symbol);
}

void DlClose(sqlite3_vfs*, void* handle)
{
    realVfs->xDlClose(realVfs, handle);
}

int Randomness(sqlite3_vfs*, int size, char* out)
{
    return realVfs->xRandomness(realVfs, size, out);
}

int Sleep(sqlite3_vfs*, int micros)
{
    return realVfs->xSleep(realVfs, micros);
}

int CurrentTime(sqlite3_vfs*, double* out)
{
    return realVfs->xCurrentTime(realVfs, out);
}

int GetLastError(sqlite3_vfs*, int size, char* out)
{
    return realVfs->xGetLastError(realVfs, size, out);
}

int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out)
{
    return realVfs->xCurrentTimeInt64(realVfs, out);
}

bool Register()
{
    realVfs = sqlite3_vfs_find(nullptr);
    if (!realVfs)
        return false;
    MakeMethods();
    std::memset(&layerVfs, 0, sizeof layerVfs);
    // Version 2 is what the layer forwards; the system call overrides of
    // version 3 stay with the system's own layer.
    layerVfs.iVersion = realVfs->iVersion < 2 ? realVfs->iVersion : 2;
    // SQLite allocates this many bytes for each open file, and Open puts the system's file right
    // behind the header. A 16-byte header and a system file of 120 bytes make 136.
    layerVfs.szOsFile = int(sizeof(LayerFile)) + realVfs->szOsFile;
    // The system layer fills in the full path names, so SQLite has to size its path buffers by
    // that layer's limit.
    layerVfs.mxPathname = realVfs->mxPathname;
    layerVfs.zName = "kelvra";
    layerVfs.xOpen = Open;
    layerVfs.xDelete = Delete;
    layerVfs.xAccess = Access;
    layerVfs.xFullPathname = FullPathname;
    layerVfs.xDlOpen = DlOpen;
    layerVfs.xDlError = DlError;
    layerVfs.xDlSym = DlSym;
    layerVfs.xDlClose = DlClose;
    layerVfs.xRandomness = Randomness;
    layerVfs.xSleep = Sleep;
    layerVfs.xCurrentTime = CurrentTime;
    layerVfs.xGetLastError = GetLastError;
    // The field exists only from version 2 on, so it is not read from an older VFS. Left null, it
    // makes SQLite fall back to xCurrentTime.
    if (layerVfs.iVersion >= 2)
        layerVfs.xCurrentTimeInt64 = realVfs->xCurrentTimeInt64 ? CurrentTimeInt64 : nullptr;
    return sqlite3_vfs_register(&layerVfs, 0) == SQLITE_OK;
}

} // namespace

const char* EngineVfsName()
{
    static std::once_flag once;
    static bool registered = false;
    // Threads that arrive together wait for the one registration. A failure is remembered as well:
    // later calls return nullptr without another try.
    std::call_once(once, [] { registered = Register(); });
    return registered ? layerVfs.zName : nullptr;
}

int LastFileError()
{
    return lastFileError;
}

void ClearLastFileError()
{
    lastFileError = 0;
}

} // namespace kelvra
