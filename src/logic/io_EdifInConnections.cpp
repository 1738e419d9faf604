// Ports and their drawings, nets, and instances.

#include "logic/io_EdifIn.h"
#include "platform/cdb/dbVisit.h"

using cdb::db_PinDirection;

// The first definition of a port holds; a later one is reported at its line.
bool io_EdifIn::isFirstPort(const std::string& name)
{
    // Ports are filed by full name with the offset of the form being read. `try_emplace` leaves an
    // entry that is there untouched, so a third definition is still compared with the first.
    const auto [first, isNew] = m_viewScope->ports.try_emplace(name, m_formOffset);
    if (!isNew) reportDefinedAgain("port", name, first->second);
    return isNew;
}

void io_EdifIn::reportDefinedAgain(const char* kind, const std::string& name, size_t firstOffset) const
{
    m_messages.warn("Line %d of %s: %s %s is defined again, and the first definition, at line %d, holds\n", line(),
                    m_fileName.c_str(), kind, name.c_str(), m_source->lineAt(firstOffset));
}

// Properties go to `owner` until the arguments make an object of their own. A null owner drops them.
void io_EdifIn::walkOwnedBy(cdb::dbObj* owner, Args args)
{
    // If the arguments set no object of their own, the previous target comes back. If they did,
    // that object stays the target, so properties that follow go to it.
    cdb::dbObj* const before = std::exchange(m_lastObj, owner);
    walk(args);
    if (m_lastObj == owner) m_lastObj = before;
}

cdb::pin* io_EdifIn::createPin(const std::string& name)
{
    // Directions are filed by full port name, and a port without one becomes InOut. The pin goes
    // on the current `m_net`, so callers set that first.
    const auto declared = m_cellScope->directions.find(name);
    const bool isDeclared = declared != m_cellScope->directions.end();
    return m_cellView->dbCreatePin(name, m_net, isDeclared ? declared->second : db_PinDirection::InOut);
}

// The net of the pin of that name, else the net of that name.
cdb::net* io_EdifIn::netOfPort(const std::string& name)
{
    // The pin's net comes first because a net form may have moved the pin: once port A is joined
    // to net N1, a later drawing of A belongs on N1 and not on a net called A.
    const cdb::pin* existing = m_cellView->dbFindPinByName(name);
    return existing && existing->getNet() ? existing->getNet() : m_cellView->dbCreateNet(name);
}

void io_EdifIn::keyPort(Args args)
{
    const std::optional<std::string> name = defineName(args, &m_cellScope->ports);
    // A port defined twice is skipped whole, so its direction and properties can't alter the first
    // one.
    if (!name || !isFirstPort(*name)) return;
    // Set before the arguments are walked, because `keyDirection` files the direction under this
    // name.
    m_portName = *name;
    m_net = m_cellView ? netOfPort(*name) : nullptr;
    // The pin exists before its arguments are read, so that properties can be attached to it and
    // `keyDirection` can find it. Without a cellView the names and directions are still noted.
    walkOwnedBy(m_cellView ? createPin(*name) : nullptr, args.rest());
    m_net = nullptr;
}

// An interface that is not read still tells the names and directions that its cell's ports are known by.
void io_EdifIn::notePorts(Args interface)
{
    for (const EdifArgument& port : interface) {
        if (!port.is("port")) {
            // Only unknown keywords are reported; known forms other than ports are left unread
            // without a message.
            if (port.isForm() && !findHandler(port.keyword())) reportUnknown(port);
            continue;
        }
        m_portName = defineName(port.arguments(), &m_cellScope->ports).value_or("");
        if (!isFirstPort(m_portName)) continue;
        for (const EdifArgument& attribute : port.arguments()) {
            // Goes through `parse`, so the checks for damage and depth hold here too. Other
            // attributes are passed over, as no pin is made that could take them.
            if (attribute.is("direction")) parse(attribute);
        }
    }
}

void io_EdifIn::keyDirection(Args args)
{
    if (args.empty()) return reportMissingArguments();
    const std::string_view word = args.front().text();
    // Case doesn't matter, and a word other than these two counts as InOut.
    const db_PinDirection direction = cppEqualsNoCase(word, "INPUT")    ? db_PinDirection::Input
                                      : cppEqualsNoCase(word, "OUTPUT") ? db_PinDirection::Output
                                                                        : db_PinDirection::InOut;
    m_cellScope->directions[m_portName] = direction;
    // The entry above serves pins that are made later; a pin that `keyPort` has already made is
    // changed here.
    if (cdb::pin* terminal = m_cellView ? m_cellView->dbFindPinByName(m_portName) : nullptr)
        terminal->pinDir(direction);
}

void io_EdifIn::keyPortImplementation(Args args)
{
    const std::string_view identifier = identifierOf(args.front());
    if (identifier.empty()) return reportMissingArguments();
    resetTextStyle();
    // Cleared so that `finishPortImplementation` finds only what this form has drawn, and not an
    // object from before it.
    m_lastObj = nullptr;
    m_text = fullName(m_cellScope->ports, identifier);
    // Without a cellView `m_implementedPort` stays empty. The steps below that need a pin or a net
    // test it, or depend on a shape that `offerAsPort` takes only while it is set.
    if (m_cellView) {
        m_implementedPort = m_text;
        m_net = netOfPort(m_text);
    }
    // A name form may hold display forms, which set the style of the label made at the end. The
    // identifier in it is text, so `walk` would refuse it.
    if (args.front().is("name")) walkForms(args.front().arguments());
    m_portShape = nullptr;
    // While this is set, `isInPlace` refuses a nested port implementation, which would overwrite
    // the port, net and shape kept here.
    m_inPortImplementation = true;
    walk(args.rest());
    m_inPortImplementation = false;
    // Has to come before the port is added, since it may still offer the last shape drawn.
    if (m_implementedPort) finishPortImplementation();
    // A pin that already has a port keeps it, so a second implementation of the same port adds
    // none.
    if (cdb::pin* terminal = m_portShape ? createPin(*m_implementedPort) : nullptr;
        terminal && terminal->ports().empty())
        terminal->addPort(m_portShape);
    // Cleared so that shapes drawn after this form are not offered to the pin or put on its net.
    m_implementedPort.reset();
    m_net = nullptr;
}

void io_EdifIn::finishPortImplementation()
{
    // A port may be drawn by placing an instance instead of a shape. That instance is then marked
    // as a pin and carries the port's name in a hidden property.
    if (m_lastObj && m_lastObj->objType() == cdb::ObjType::Inst) {
        m_lastObj->dbAddProp("use", "pin");
        m_lastObj->dbAddProp("pinName", *m_implementedPort)->setVisible(false);
    } else if (auto* last = cdb::dbCast<cdb::shape>(m_lastObj)) {
        last->setNet(m_net);
        if (m_layer == cdb::kPinShapeLayer) offerAsPort(last);
    }
    // Names and strings inside the implementation may have replaced `m_text`, so the port's name
    // is put back for the label.
    m_text = *m_implementedPort;
    m_layer = cdb::kInstanceTextLayer;
    createLabel();
}

// The first shape offered inside a port implementation becomes the port of its pin, unless it is the connection dot,
// which writers put first or last: then the pin's own shape takes its place.
void io_EdifIn::offerAsPort(cdb::shape* drawn)
{
    if (!m_implementedPort) return;
    createPin(*m_implementedPort);
    // A dot followed by a shape on the pin shape layer gives way to that shape. In the opposite
    // order the shape stays, and of two pin shapes the first one stays.
    const bool isDot = m_portShape && m_portShape->layer() == cdb::kPinFigureLayer;
    if (!m_portShape || (isDot && drawn->layer() == cdb::kPinShapeLayer)) m_portShape = drawn;
}

void io_EdifIn::keyNet(Args args)
{
    // The null scope means that no rename is kept for a net, as nothing here looks a net up by its
    // identifier.
    const std::optional<std::string> name = defineName(args, nullptr);
    if (!name) return;
    // A net form inside another is a part of that net, and its name means nothing outside it.
    if (m_net && m_viewScope->declaredNets.contains(m_net)) return walkOwnedBy(m_net, args.rest());

    cdb::net* const net = m_cellView ? m_cellView->dbCreateNet(*name) : nullptr;
    if (net) {
        // A net that only a port's drawing has made is not in `declaredNets`, so the first net
        // form of that name takes it over. A second net form is skipped with all its connections.
        const auto [first, isNew] = m_viewScope->declaredNets.try_emplace(net, m_formOffset);
        if (!isNew) return reportDefinedAgain("net", *name, first->second);
    }
    // The outer net comes back after the walk, so what follows this form is not joined to this
    // net. Without a cellView `net` is null and the arguments are walked all the same.
    cdb::net* const outer = std::exchange(m_net, net);
    walkOwnedBy(m_net, args.rest());
    m_net = outer;
}

void io_EdifIn::keyPortRef(Args args)
{
    if (args.empty()) return reportMissingArguments();
    // The member of a port array is not resolved, and keeps its text as its name.
    m_portName = args.front().is("member") ? args.front().text() : identifierOf(args.front());
    // With an `instanceRef` or an inner `portRef` the reference means a port of something else, so
    // the cell's own port must be left alone. `keyInstanceRef` makes that connection, using the
    // `m_portName` set above.
    bool isOwnPort = true;
    for (const EdifArgument& argument : args.rest()) {
        isOwnPort = isOwnPort && !argument.is("instanceRef") && !argument.is("portRef");
        parse(argument);
    }
    // Only a net from a net form may claim a port; the net that a port implementation has set
    // doesn't count unless it is declared too.
    if (isOwnPort && m_net && m_viewScope->declaredNets.contains(m_net)) joinOwnPort();
}

void io_EdifIn::joinOwnPort()
{
    cdb::pin* terminal = createPin(std::string(fullName(m_cellScope->ports, m_portName)));
    cdb::net* const former = terminal->getNet();
    // The insertion is tried first, so the pin counts as joined even when it is on this net
    // already. The first net form to name a port holds, and later ones don't move it.
    if (!m_viewScope->joinedPins.insert(terminal).second || former == m_net) return;
    terminal->setNet(m_net);
    // The shapes drawn for the port move with the pin. If port CLK was drawn on net CLK and net N1
    // then claims it, pin and shapes go to N1, and the pair CLK, N1 is kept for
    // `mergeReplacedNets`.
    for (cdb::shape* port : terminal->ports()) port->setNet(m_net);
    m_viewScope->replacedNets.emplace_back(former, m_net);
}

// A port's drawing has a net of the port's name until a net form claims the port. Unless a net form has that name
// too, the two are one net.
void io_EdifIn::mergeReplacedNets()
{
    for (const auto& [former, claimant] : m_viewScope->replacedNets) {
        // False if a net form has declared the former net. Otherwise the net is entered here, so a
        // second pair with the same former net doesn't merge it again. This needs the view's net
        // forms to have been read already.
        const bool isUnclaimed = m_viewScope->declaredNets.try_emplace(former, 0).second;
        // A former net that still connects pins of its own is a net in use and stays separate.
        if (isUnclaimed && former->pins().empty() && former->instPins().empty())
            m_cellView->mergeNets(claimant, former);
    }
}

void io_EdifIn::keyMember(Args args)
{
    // Takes the identifier as it stands, whereas `keyInstanceRef` turns its own into the full
    // name.
    m_instName = identifierOf(args.front());
}

void io_EdifIn::keyInstanceRef(Args args)
{
    const std::string_view identifier = identifierOf(args.front());
    if (identifier.empty()) return reportMissingArguments();
    m_instName = fullName(m_viewScope->instances, identifier);
    walkForms(args.rest());
    if (!m_cellView) return;

    cdb::inst* instance = m_cellView->dbFindInstByName(m_instName);
    if (!instance) return m_messages.error("Can't find inst %s\n", m_instName.c_str());
    // The port is named by the cell that the instance shows, so its renames come from that cell's
    // scope and not from the one being read. A cell with no scope yet gets an empty one.
    const CellScope& master = m_libraryScopes[instance->libName()].cellScopes[instance->cellName()];
    const std::string_view terminal = fullName(master.ports, m_portName);
    // An instance pin that exists keeps its net, so a repeated reference changes nothing.
    if (m_net && !instance->dbFindInstPinByName(terminal)) instance->dbCreateInstPin(m_net, terminal);
}

void io_EdifIn::keyInstance(Args args)
{
    // `createInstance` falls back on this library when the form names none.
    if (!m_lib) return;
    const std::optional<std::string> name = defineName(args, &m_viewScope->instances);
    if (!name) return;
    // Names left from the previous instance would otherwise make the test below succeed before
    // this one's references are read.
    m_libRefName.clear();
    m_refCellName.clear();
    m_refViewName.clear();

    // Until the instance is made, properties must not land on the object that came before it.
    cdb::dbObj* const before = std::exchange(m_lastObj, nullptr);
    cdb::inst* instance = nullptr;
    bool attempted = false;
    cdb::Point origin;
    cdb::orient_t orient = cdb::orient_t::R0;
    for (const EdifArgument& argument : args.rest()) {
        // Displays have an origin and an orientation too, which must not move the instance.
        m_point = origin;
        m_orient = orient;
        if (argument.isForm()) parse(argument);
        // Only these forms place the instance. After a transform to 10, 20, a property whose
        // display has its origin at 5, 5 changes `m_point`, but `origin` stays at 10, 20.
        if (argument.is("transform") || argument.is("origin") || argument.is("orientation")) {
            origin = m_point;
            orient = m_orient;
        }
        // Both names are needed, and they arrive together from one reference. `attempted` stops a
        // failed creation from being tried and reported again at each further argument.
        if (!attempted && !m_refCellName.empty() && !m_refViewName.empty()) {
            attempted = true;
            m_lastObj = instance = createInstance(*name);
        }
    }
    m_point = origin;
    m_orient = orient;
    // The placement may come after the reference, so it is applied once all arguments are read.
    // `m_lastObj` is not put back on success, which lets `finishPortImplementation` see the
    // instance.
    if (instance) {
        instance->origin(origin);
        instance->orient(orient);
    } else {
        m_lastObj = before;
    }
}

cdb::inst* io_EdifIn::createInstance(const std::string& name)
{
    // Without a library reference the master is sought in the library being read.
    const std::string libName(m_libRefName.empty() ? m_lib->libName() : fullName(m_libraryRenames, m_libRefName));
    if (!db::getLibByName(libName)) {
        m_messages.error("Library %s not found!\n", libName.c_str());
        return nullptr;
    }
    if (!m_cellView) {
        m_messages.error("Invalid cellView for instance!\n");
        return nullptr;
    }
    LibraryScope& scope = m_libraryScopes[libName];
    const std::string cellName(fullName(scope.cells, m_refCellName));
    // Names are resolved from the outside in: the library gives the scope for the cell's
    // identifier, and the cell's full name gives the scope for the view's.
    const std::string_view viewName = fullName(scope.cellScopes[cellName].views, m_refViewName);
    // Made with a default place and orientation, which `keyInstance` replaces at its end. A null
    // result is taken to mean that the name is in use.
    cdb::inst* instance = m_cellView->dbCreateInst(libName, cellName, viewName, {}, cdb::orient_t::R0, 1.0, name);
    if (instance) {
        m_viewScope->instanceOffsets.emplace_back(instance, m_formOffset);
    } else {
        m_messages.error("Instance %s of cell %s is named twice, at line %d and at line %d; the second is skipped\n",
                         name.c_str(), m_cellName.c_str(), m_source->lineAt(firstOffsetOf(name)), line());
    }
    return instance;
}

// Of the instance of that name that the view holds; the index is made only once an instance is named twice.
size_t io_EdifIn::firstOffsetOf(const std::string& name)
{
    ViewScope& scope = *m_viewScope;
    // The map holds one entry per instance, so its size tells how far the list is indexed: with 5
    // entries and a list of 8, only items 5, 6 and 7 are added. Many repeated names thus don't
    // index the list again.
    for (size_t next = scope.offsetsByInstance.size(); next < scope.instanceOffsets.size(); ++next)
        scope.offsetsByInstance.insert(scope.instanceOffsets[next]);
    const auto found = scope.offsetsByInstance.find(m_cellView->dbFindInstByName(name));
    // An instance of that name that this view form didn't create is not in the index and gives 0,
    // the start of the text.
    return found == scope.offsetsByInstance.end() ? 0 : found->second;
}

void io_EdifIn::readReference(Args args, std::string& identifier)
{
    // `(viewRef V (cellRef C (libraryRef L)))` fills the view, cell and library names in turn,
    // since walking the rest leads to the next reference. An empty identifier ends the chain, and
    // the inner ones stay unread.
    identifier = identifierOf(args.front());
    if (identifier.empty()) return reportMissingArguments();
    walk(args.rest());
}

cdb::orient_t io_EdifIn::getOrientation(std::string_view word)
{
    // Relies on the orientation codes running without a gap from 0 to `MYR90`; one added after
    // that would not be found. An unknown word gives `R0`.
    for (int code = 0; code <= static_cast<int>(cdb::orient_t::MYR90); ++code) {
        const auto orient = static_cast<cdb::orient_t>(code);
        if (cppEqualsNoCase(word, cdb::getOrient(orient))) return orient;
    }
    return cdb::orient_t::R0;
}

void io_EdifIn::keyOrientation(Args args)
{
    if (args.empty()) return reportMissingArguments();
    // The result stays in `m_orient` for the enclosing form to pick up; `keyInstance` copies it
    // after each placing form.
    m_orient = getOrientation(args.front().text());
}

void io_EdifIn::keyOrigin(Args args)
{
    if (args.empty()) return reportMissingArguments();
    // The argument must be a form; plain text here ends the read.
    parse(args.front());
}
