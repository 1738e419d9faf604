// What dxflib takes by itself, as the measure for the DXF reader and writer.
//
//   bench_dxflib read FILE           reads the file and keeps nothing
//   bench_dxflib write FILE SCALE    writes as many entities as chip.gds holds at that scale

#include <dl_creationadapter.h>
#include <dl_dxf.h>

#include <memory>
#include <random>

namespace {

bool write(const char* fileName, double scale)
{
    DL_Dxf dxf;
    const std::unique_ptr<DL_WriterA> out(dxf.out(fileName, DL_Codes::AC1015));
    if (!out) return false;

    std::minstd_rand random(1);
    const auto coordinate = [&] { return static_cast<double>(random() % 30000) / 100; };
    const DL_Attributes attributes("L1D0", 256, -1, "BYLAYER", 1.0);
    out->sectionEntities();
    for (int i = 0; i < 2e6 * scale; ++i) {
        dxf.writePolyline(*out, DL_PolylineData(4, 0, 0, 1), attributes);
        for (int corner = 0; corner < 4; ++corner) dxf.writeVertex(*out, DL_VertexData(coordinate(), coordinate()));
        dxf.writePolylineEnd(*out);
    }
    for (int i = 0; i < 1e5 * scale; ++i)
        dxf.writeInsert(*out, DL_InsertData("cell", coordinate(), coordinate(), 0, 1, 1, 1, 0, 1, 1, 0, 0), attributes);
    out->sectionEnd();
    out->dxfEOF();
    out->close();
    return !out->openFailed();
}

} // namespace

int main(int argc, char** argv)
{
    DL_CreationAdapter nothing;
    if (argc == 3 && argv[1] == std::string("read")) return DL_Dxf().in(argv[2], &nothing) ? 0 : 1;
    if (argc == 4 && argv[1] == std::string("write")) return write(argv[2], atof(argv[3])) ? 0 : 1;
    return 2;
}
