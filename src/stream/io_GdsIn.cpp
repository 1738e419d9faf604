/*
 * Drives the import of one stream file, from the check of the options to the binding of the
 * instances. Each read resets the state left by the one before, opens the input and the optional
 * dump, and then handles the library's records one by one until ENDLIB. Masters are bound after
 * that pass, since a structure may be placed before the file defines it. Files and progress are
 * released however the read ends.
 */
#include "stream/io_GdsIn.h"

#include "platform/host/MasterBinder.h"
#include "platform/utility/cppException.h"
#include "platform/utility/cppFileKind.h"
#include "platform/utility/cppScopeExit.h"
#include "platform/utility/cppTryOpen.h"

#include <cmath>
#include <cstdlib>

io_GdsIn::io_GdsIn() : m_debug(cppText(getenv("GDS_DEBUG_MODE")) == "YES") {}

io_GdsIn::~io_GdsIn() = default;

void io_GdsIn::gdsRead(cdb::library* lib, const char* fileName, const GdsReadOptions& options)
{
    read(lib, fileName, options);
}

void io_GdsIn::gdsReadZip(cdb::library* lib, const char* fileName, const GdsReadOptions& options)
{
    read(lib, fileName, options);
}

void io_GdsIn::abort_reading()
{
    // Only sets a flag; the next call of gdsReadRecord sees it and raises the exception that ends
    // the read.
    m_stop = true;
    db::warnNoPrompt("Import GDS aborted!\n");
}

void io_GdsIn::read(cdb::library* lib, const char* fileName, const GdsReadOptions& options)
{
    CPP_CHECK_NULL(fileName);
    CPP_CHECK_NULL(lib);
    // Every cap of this reader tells at the end what this file repeated, and counts afresh for the next.
    const db::MessageRun messages;
    // Refused before any member changes. A negative factor passes this test.
    if (options.scaleFactor == 0 || !std::isfinite(options.scaleFactor))
        return db::errorNoPrompt("Invalid scale factor %g\n", options.scaleFactor);

    m_lib = lib;
    m_options = options;
    if (m_options.viewName.empty()) m_options.viewName = "layout";
    m_cellMap = StreamCellMap(options.cellMapList);
    resetState();

    // Runs on an early return and on an exception too. The record reader works on m_reader, so it
    // has to go first.
    const cppScopeExit release([this] {
        m_progress.reset();
        // The dump of a read that fails shows how far it got.
        try {
            if (m_dump) m_dump->close();
        } catch (cppException* unwritten) {
            // The exception arrives as a pointer, so it is deleted here. It must not leave this
            // block, which may be running while another exception unwinds the stack.
            delete unwritten;
        }
        m_dump.reset();
        m_records.reset();
        m_reader.reset();
    });
    if (!openFiles(fileName)) return;
    gdsReallyRead();
    // Closing here, outside the scope exit, lets a failure to write the dump reach the caller.
    if (m_dump) m_dump->close();
}

void io_GdsIn::resetState()
{
    m_stop = false;
    m_byteCount = 0;
    m_unitScale = 1.0;
    m_xOffsetDbu = m_yOffsetDbu = 0;
    m_structDates = {};
    m_cellName.clear();
    m_cellView = nullptr;
    m_skipStruct = false;
    m_mappedCellViews.clear();
    m_structOffsets.clear();
    m_cellPropName.reset();
    m_isAstray = false;
    m_droppedProperties = 0;
    m_droppedAttributes.clear();
    cleanup();
}

bool io_GdsIn::openFiles(const char* fileName)
{
    m_reader = cppTryOpen<cppStreamReader>(fileName);
    if (!m_reader) {
        db::errorNoPrompt("Unable to open input file %s for read\n", fileName);
        return false;
    }
    m_records.emplace(*m_reader);
    const cppFileKind kind = cppSniff(*m_reader);
    m_compressed = m_reader->isGzip();
    // A file of no known kind is let through, and its records decide; only one recognised as
    // another format is refused.
    if (kind != cppFileKind::Gdsii && kind != cppFileKind::Unknown) {
        db::errorNoPrompt("%s\n", cppWrongFormat(fileName, kind).c_str());
        return false;
    }

    if (!m_options.dumpRecords) return true;
    m_dump = cppTryOpen<cppStreamWriter>(m_options.dumpFile);
    if (!m_dump) {
        db::errorNoPrompt("Unable to open output file %s for write\n", m_options.dumpFile.c_str());
        return false;
    }
    db::infoNoPrompt("Opening dump file %s\n", m_options.dumpFile.c_str());
    return true;
}

void io_GdsIn::gdsReallyRead()
{
    db::infoNoPrompt("Beginning reading...\n");
    gdsReadPass();
    reportDroppedProperties();
    db::infoNoPrompt("Optimising...\n");
    startTimer();
    bindMasters();
    showElapsed();
}

void io_GdsIn::gdsReadPass()
{
    m_progress =
        std::make_unique<ReadProgress>("Reading " + m_reader->fileName(), m_reader->size(), "Abort GDS import", this);
    checkBufSize(1024);
    for (;;) {
        switch (gdsReadRecord()) {
        case gds::Record::Header: gdsReadHeader(); break;
        case gds::Record::BgnLib: gdsBeginLib(); break;
        case gds::Record::LibName: gdsLibName(); break;
        case gds::Record::Units: gdsUnits(); break;
        case gds::Record::BgnStr: gdsBeginStr(); break;
        case gds::Record::StrName:
            // The name settles where the structure goes, so it is handled before gdsReadStr takes
            // the records that follow.
            gdsStrName();
            gdsReadStr();
            break;
        case gds::Record::EndLib: return gdsEndLib();
        default: ignoreUnlessMisplaced("STRNAME", gds::Place::Library);
        }
    }
}

void io_GdsIn::bindMasters()
{
    MasterBinder::Options binding;
    binding.referenceLibs = m_options.refLibs;
    // The cell map may send cells to other libraries, and the binder is told of those cellViews
    // here.
    binding.mappedMasters = m_cellMap.cellViewsOutside(*m_lib);
    if (m_options.checkMode) {
        binding.reportUnbound = [](const cdb::inst& instance, db::MessageCap& cap) {
            cap.warn("Instance master %s is unbound at (%d %d)!\n", instance.cellName().c_str(), instance.origin().x,
                     instance.origin().y);
        };
    }
    if (m_options.cellProps) {
        // The variants of a PCell have a "$" in their names, and their properties are the instance's parameters.
        binding.onBound = [](cdb::inst& instance) {
            if (instance.cellName().find('$') != std::string::npos) instance.dbCopyProps(*instance.getMaster());
        };
    }
    MasterBinder(*m_lib, std::move(binding)).finishLibrary(m_mappedCellViews);
}

void io_GdsIn::checkBufSize(size_t points)
{
    constexpr size_t kLeastSize = 16384;
    // The size stays above the number of points: 1024 points give the least size of 16384, and
    // 16384 points double it to 32768.
    if (m_bufSize > points) return;
    m_bufSize = std::max(m_bufSize, kLeastSize);
    while (m_bufSize <= points) m_bufSize *= 2;
    if (m_debug) db::msgNoPrompt("Resizing coord buffers to %zu\n", m_bufSize);
    m_points.reserve(m_bufSize);
}

void io_GdsIn::showElapsed() const
{
    const auto milliseconds = static_cast<int>(m_timer.elapsed());
    // For 3723004 ms this is 3723 s, shown as 01:02:03.004.
    const int seconds = milliseconds / 1000;
    db::infoNoPrompt("Elapsed %02d:%02d:%02d.%03d s\n", seconds / 3600, seconds / 60 % 60, seconds % 60,
                     milliseconds % 1000);
}

void io_GdsIn::gdsFatal(const char* text)
{
    cppRaise(text);
}
