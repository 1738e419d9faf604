#pragma once

// The whole cell database, but for the technology (techFile.h), which brings in Qt.

#include "platform/cdb/arc.h"
#include "platform/cdb/cellView.h"
#include "platform/cdb/ellipse.h"
#include "platform/cdb/label.h"
#include "platform/cdb/library.h"
#include "platform/cdb/line.h"
#include "platform/cdb/mpp.h"
#include "platform/cdb/openLibraries.h"
#include "platform/cdb/path.h"
#include "platform/cdb/polygon.h"
#include "platform/cdb/rectangle.h"
#include "platform/cdb/viaInst.h"
#include "platform/cdb/wireSeg.h"
