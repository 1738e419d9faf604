/*
 * Opens the cellView for the markers and the results file, then hands out the file line by line
 * while keeping count for messages. Damaged lines are blanked, so that a reader built on this sees
 * them as empty. The marker text is converted once, when it is set, and `explain` attaches it to
 * each marker that follows.
 */
#include "verify/DrcResultsReader.h"

#include "platform/utility/cppException.h"
#include "platform/utility/cppFileKind.h"
#include "platform/utility/cppTryOpen.h"

#include <QString>

namespace verify {

DrcResultsReader::DrcResultsReader(cppText fileName, cppText libName, cppText cellName, cppText viewName)
{
    cdb::library* lib = db::getLibByName(libName);
    if (!lib) cppRaiseCheck("Can't find library ", libName);
    m_cv = lib->dbOpenCellView(cellName, viewName, 'a');
    if (!m_cv) cppRaiseCheck("Can't open cell ", cellName);
    m_stream = cppTryOpen<cppStreamReader>(fileName);
    if (!m_stream) cppRaiseCheck("Can't open file ", fileName);
    cppRefuseBinary(*m_stream, fileName);
}

bool DrcResultsReader::readLine()
{
    // The mark can only stand before the first line, so it is skipped before anything is read.
    if (++m_linesRead == 1) m_stream->skipByteOrderMark();
    m_atEnd = !m_stream->readLine(m_line);
    // Cleared before the search for damage, so the end of the file reports none.
    if (m_atEnd) m_line.clear();
    const size_t damage = cppFindDamage(m_line);
    m_damaged = damage != std::string::npos;
    if (m_damaged) {
        m_messages.of("damage").error("%s%s; the line is skipped\n", where().c_str(),
                                      cppDamageText(m_line[damage], damage).c_str());
        m_line.clear();
    }
    return !m_atEnd;
}

std::string DrcResultsReader::where() const
{
    return cppFormat("%s line %ld: ", fileName().c_str(), m_linesRead);
}

void DrcResultsReader::setMarkerText(const std::string& text)
{
    // The database's texts are Latin-1. One that is not UTF-8 is taken to be that already.
    const QString decoded = QString::fromStdString(text);
    // Bytes C3 A9 decode as UTF-8 and are stored as E9. A lone E9 decodes to the replacement
    // character, so the text is kept as it came.
    m_markerText = decoded.contains(QChar::ReplacementCharacter) ? text : decoded.toLatin1().toStdString();
}

void DrcResultsReader::explain(cdb::shape* marker) const
{
    if (marker) marker->dbAddProp("drcWhy", m_markerText);
}

} // namespace verify
