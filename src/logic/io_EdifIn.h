#pragma once

#include "foundation/cpp_hashtableimpl.h"
#include "logic/EdifForm.h"
#include "platform/cdb/cdb.h"
#include "platform/host/messages.h"

#include <unordered_set>

class QString;

// Reads the schematics and symbols of an EDIF 2 0 0 file into the libraries that it names, which are created when
// missing and added to otherwise.
class io_EdifIn {
public:
    // A byte that no text file holds: where it stands in the text, its line, and the words of the error.
    struct Damage {
        size_t offset;
        int line;
        std::string text;
    };

    // Coordinates are never scaled. Without `useFileUnits` a new library gets 160 units per inch, whatever the file
    // says. Raises a cppException for a file that can't be opened, text where a form must stand, and a malformed
    // point list; other faults are reported and skipped.
    void read(const QString& fileName, bool useFileUnits);

    static cdb::orient_t getOrientation(std::string_view word);
    static cdb::db_TextAlign getJustification(std::string_view word);

private:
    using Args = const EdifArguments&;
    using Handler = void (io_EdifIn::*)(Args);
    // From an identifier to the full name, within one scope. The first rename holds.
    using Renames = cppHashTable<std::string, std::string>;

    struct CellScope {
        Renames views;
        Renames ports;
        cppStringMap<cdb::db_PinDirection> directions;
    };
    struct LibraryScope {
        // Every cell's name in the library, by its identifier.
        Renames cells;
        cppStringSet cellNames;
        Renames figureGroups;
        cppStringMap<CellScope> cellScopes;
    };
    // What holds within one interface or contents form.
    struct ViewScope {
        Renames instances;
        // Where the instances, ports and nets are defined.
        std::vector<std::pair<const cdb::inst*, size_t>> instanceOffsets;
        std::unordered_map<const cdb::inst*, size_t> offsetsByInstance;
        cppStringMap<size_t> ports;
        std::unordered_map<const cdb::net*, size_t> declaredNets;
        std::unordered_set<const cdb::pin*> joinedPins;
        // The net that a port's drawing had, and the net that the port was then joined to.
        std::vector<std::pair<cdb::net*, cdb::net*>> replacedNets;
    };

    // The frame: io_EdifIn.cpp.
    static Handler findHandler(std::string_view keyword);
    bool isInPlace(Handler handler) const;
    static EdifArguments getKeywordAndArgs(const EdifArgument& form, std::string_view& keyword);
    void parse(const EdifArgument& form);
    void walk(Args args);
    void walkForms(Args args);
    void ignore(Args) {}
    std::span<const std::string_view> words(Args args, size_t count);
    std::optional<int> toInteger(std::string_view word);
    std::optional<double> toReal(std::string_view word);
    void reportNumber(const std::string& fault);
    void reportMissingArguments() const;
    const Damage* damageWithin(const EdifArgument& form) const;
    void reportDamage(const Damage& damage, const EdifArgument* form) const;
    void reportUnknown(const EdifArgument& form) const;
    // Of the form being read.
    int line() const;
    static void finishLibraries();

    // Libraries, cells, views and technology: io_EdifInLibraries.cpp.
    void keyEdif(Args args);
    void keyEdifVersion(Args args);
    void keyEdifLevel(Args args);
    void keyTimeStamp(Args args);
    void keyExternal(Args args);
    void keyLibrary(Args args);
    void keyScale(Args args);
    void keyExponent(Args args);
    void keyUnit(Args args);
    void keyFigureGroup(Args args);
    void keyColor(Args args);
    void keyVisible(Args args);
    void keyCell(Args args);
    std::string nameCell(const std::string& identifier, const std::string& name);
    void keyView(Args args);
    void keyViewType(Args args);
    void keyInterface(Args args);
    void keySymbol(Args args);
    void keyContents(Args args);
    void keyPage(Args args);
    std::optional<std::vector<double>> numbers(Args args);
    std::optional<double> readExponent(Args args);
    bool isOnUserLayer() const;
    bool openCellView(cdb::ViewType type);
    void closeCellView();

    // Figures: io_EdifInFigures.cpp.
    void keyFigure(Args args);
    void keyFigureGroupOverride(Args args);
    void keyBoundingBox(Args args);
    void keyPt(Args args);
    void keyRectangle(Args args);
    void keyCircle(Args args);
    void keyArc(Args args);
    void keyPath(Args args) { addLine(args, "path"); }
    void keyWire(Args args) { addLine(args, "wire"); }
    void keyPolygon(Args args);
    void keyDot(Args args);
    void addLine(Args args, const char* kind);
    void selectFigureGroup(std::string_view identifier);
    bool readPoint(Args args);
    bool readNumberPoint(Args args);
    bool readPoints(Args args, size_t count);
    bool readPointList(Args args);
    bool checkLayer(const char* kind) const;
    void usePinShapeLayer();
    void addShape(cdb::shape* made, bool mayBePort);
    static void addSolderDots(cdb::cellView* cv);

    // Ports, nets and instances: io_EdifInConnections.cpp.
    void keyPort(Args args);
    void keyDirection(Args args);
    void keyPortImplementation(Args args);
    void keyNet(Args args);
    void keyPortRef(Args args);
    void keyInstanceRef(Args args);
    void keyMember(Args args);
    void keyInstance(Args args);
    void keyViewRef(Args args) { readReference(args, m_refViewName); }
    void keyCellRef(Args args) { readReference(args, m_refCellName); }
    void keyLibraryRef(Args args) { readReference(args, m_libRefName); }
    void keyOrientation(Args args);
    void keyOrigin(Args args);
    void readReference(Args args, std::string& identifier);
    void notePorts(Args interface);
    void walkOwnedBy(cdb::dbObj* owner, Args args);
    bool isFirstPort(const std::string& name);
    void reportDefinedAgain(const char* kind, const std::string& name, size_t firstOffset) const;
    size_t firstOffsetOf(const std::string& name);
    cdb::pin* createPin(const std::string& name);
    cdb::net* netOfPort(const std::string& name);
    void offerAsPort(cdb::shape* drawn);
    void joinOwnPort();
    void mergeReplacedNets();
    void finishPortImplementation();
    cdb::inst* createInstance(const std::string& name);

    // Names, texts and properties: io_EdifInTexts.cpp.
    void keyName(Args args);
    void keyRename(Args args);
    void keyArray(Args args);
    void keyStringDisplay(Args args);
    void keyKeywordDisplay(Args args);
    void keyDisplay(Args args);
    void keyAnnotate(Args args);
    void keyJustify(Args args);
    void keyProperty(Args args);
    void keyString(Args args);
    void keyInteger(Args args);
    void keyFloat(Args args);
    void keyBoolean(Args args);
    void keyNumber(Args args);
    std::optional<std::string> defineName(Args args, Renames* scope);
    static std::string_view identifierOf(EdifArgument reference);
    static std::string_view fullName(const Renames& scope, std::string_view identifier);
    static bool isTrue(const EdifArgument& value);
    void resetTextStyle();
    void createLabel();

    bool m_useFileUnits = false;
    std::string m_fileName;
    const EdifText* m_source = nullptr;
    std::vector<Damage> m_damage;
    std::string m_designName;
    int m_depth = 0;
    std::string_view m_keyword;
    size_t m_formOffset = 0;
    std::vector<std::string_view> m_words;
    std::vector<cdb::Point> m_points;
    db::MessageCap m_numberErrors;

    Renames m_libraryRenames;
    // The scopes under the empty name take the forms that stand outside any library or cell.
    cppStringMap<LibraryScope> m_libraryScopes;
    LibraryScope* m_libraryScope = &m_libraryScopes[""];
    CellScope* m_cellScope = &m_libraryScope->cellScopes[""];
    std::optional<ViewScope> m_viewScope{std::in_place};

    cdb::library* m_lib = nullptr;
    std::string m_cellName;
    std::string m_viewName;
    std::string m_viewType;
    bool m_inView = false;
    cdb::cellView* m_cellView = nullptr;

    // The units of the scale form being read: `m_scaleInt` of them make `m_scaleLength` metres.
    bool m_inScale = false;
    double m_scaleInt = 0;
    double m_scaleLength = 0;
    // The value of the last e form.
    double m_scaleReal = 0;

    // What a property form is attached to.
    cdb::dbObj* m_lastObj = nullptr;
    std::optional<cdb::prop::Value> m_propValue;
    short m_layer = cdb::kSymbolLayer;
    cdb::net* m_net = nullptr;
    // The port whose implementation is being read in a cellView.
    std::optional<std::string> m_implementedPort;
    // Whether a port implementation is being read, in a cellView or not.
    bool m_inPortImplementation = false;
    // The shape of that implementation that becomes the port of its pin.
    cdb::shape* m_portShape = nullptr;
    std::string m_portName;
    std::string m_instName;
    std::string m_libRefName;
    std::string m_refCellName;
    std::string m_refViewName;

    // The last name read, as its identifier and in full, or the last string.
    std::string m_identifier;
    std::string m_text;
    cdb::Point m_point;
    cdb::orient_t m_orient = cdb::orient_t::R0;
    cdb::db_TextAlign m_justify = cdb::db_TextAlign::BottomLeft;
    // For the faults that each statement or form may repeat.
    mutable db::MessageCaps m_messages;
};
