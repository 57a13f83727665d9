// strobix-host --render run as a program over the test bundles, its files
// read back with OpenImageIO.
#include <gtest/gtest.h>

#include <OpenImageIO/imageio.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Joins the STROBIX_BUNDLE_DIR macro, the bundle name and ".ofx.bundle"; for example
// "RenderEffect" becomes <dir>/RenderEffect.ofx.bundle.
std::string bundle(const char* name) { return std::string(STROBIX_BUNDLE_DIR) + "/" + name + ".ofx.bundle"; }

// The status is the program's exit code. It is -1 when popen fails or when the child did not exit
// normally, for example when a signal killed it.
struct Result {
    int status;
    std::string output;  // stdout and stderr
};

// Runs the STROBIX_HOST executable through the shell with " --render " put before args, so the
// shell splits args and paths must not hold spaces. "2>&1" sends stderr into the same pipe, so
// messages from both streams land in output in one string. The pipe is read to EOF in 4096-byte
// chunks, and then pclose waits for the child to exit.
Result host(const std::string& args) {
    const std::string command = std::string(STROBIX_HOST) + " --render " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, "popen failed"};
    std::string output;
    std::array<char, 4096> chunk;
    size_t n;
    while ((n = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) output.append(chunk.data(), n);
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code. WEXITSTATUS is meaningful only when
    // WIFEXITED is true.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

struct Image {
    OIIO::ImageSpec spec;
    std::vector<float> pixels;  // spec.nchannels per pixel, rows from the top
    // No bounds check is done. For example, with width 5 and 4 channels, pixel (2,1) starts at
    // float index (1*5+2)*4 = 28.
    const float* at(int x, int y) const {
        return &pixels[(size_t(y) * size_t(spec.width) + size_t(x)) * size_t(spec.nchannels)];
    }
};

// Asks the reader to keep alpha unassociated, so the straight colour stored in the file comes back
// as stored and is not premultiplied. All channels of subimage 0, mip level 0, are converted to
// FLOAT, so UINT8 values read as v/255. On an open failure it records a non-fatal failure and
// returns an empty Image; its width of 0 then fails the callers' ASSERTs.
Image readBack(const std::string& path) {
    OIIO::ImageSpec config;
    config.attribute("oiio:UnassociatedAlpha", 1);
    Image image;
    auto in = OIIO::ImageInput::open(path, &config);
    if (!in) {
        ADD_FAILURE() << OIIO::geterror();
        return image;
    }
    image.spec = in->spec();
    image.pixels.resize(size_t(image.spec.image_pixels()) * size_t(image.spec.nchannels));
    EXPECT_TRUE(in->read_image(0, 0, 0, image.spec.nchannels, OIIO::TypeDesc::FLOAT, image.pixels.data()));
    return image;
}

// 3 rows of 5 straight RGBA pixels, every one different; some transparent
// with a colour that unmultiplying or premultiplying would change.
constexpr int kWidth = 5, kHeight = 3;
// Alpha depends only on the column: 0, then 128, then 255 for x >= 2. Colour channels follow 40y +
// 9x + 70c + 5; for example x=1, y=2, c=1 gives 80+9+70+5 = 164.
unsigned char inputChannel(int x, int y, int c) {
    if (c == 3) return x == 0 ? 0 : x == 1 ? 128 : 255;
    return static_cast<unsigned char>(40 * y + 9 * x + 70 * c + 5);
}

// mkdtemp replaces XXXXXX in place, which works because std::string::data() is writable. path
// stays empty on failure. The destructor removes the whole tree and ignores errors, so it never
// throws.
struct TempDir {
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "strobix-cli-XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    std::string path;
};

// Before each test it writes a 5x3 UINT8 RGBA PNG at input. dir is declared before input, so the
// directory exists and dir.path is set when input is initialised. Swapping the two members would
// build input from an empty path.
struct HostCommandLine : ::testing::Test {
    void SetUp() override {
        // Every path below is built on dir.path, so the test stops here if mkdtemp failed.
        ASSERT_FALSE(dir.path.empty());
        std::vector<unsigned char> rgba;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < 4; ++c) rgba.push_back(inputChannel(x, y, c));
        auto out = OIIO::ImageOutput::create(input);
        ASSERT_TRUE(out);
        OIIO::ImageSpec spec(kWidth, kHeight, 4, OIIO::TypeDesc::UINT8);
        // Tells the writer that the data is straight alpha, so it stores the values as given
        // instead of unpremultiplying them.
        spec.attribute("oiio:UnassociatedAlpha", 1);
        ASSERT_TRUE(out->open(input, spec));
        ASSERT_TRUE(out->write_image(OIIO::TypeDesc::UINT8, rgba.data()));
        ASSERT_TRUE(out->close());
    }
    TempDir dir;
    const std::string input = dir.path + "/input.png";
};

// Holds the --depth argument, the output file extension, and the pixel type the written file must
// store.
struct DepthCase {
    const char* depth;
    const char* extension;
    OIIO::TypeDesc::BASETYPE stored;
};

// Renders frames 4-5 of RenderEffect from the input for each case. The "###" in the pattern
// becomes a zero-padded frame number, so frame 4 becomes "004". Every channel of every pixel must
// match the input, including the colour of transparent pixels.
TEST_F(HostCommandLine, CopiesTheInputIntoOneFilePerFrameAtEachDepth) {
    const DepthCase cases[] = {{"8", "png", OIIO::TypeDesc::UINT8},
                               {"16", "png", OIIO::TypeDesc::UINT16},
                               {"16", "tif", OIIO::TypeDesc::UINT16},
                               {"32", "exr", OIIO::TypeDesc::FLOAT}};
    for (const DepthCase& d : cases) {
        const std::string pattern = dir.path + "/d" + d.depth + "/f.###." + d.extension;
        SCOPED_TRACE(pattern);
        const Result result = host(bundle("RenderEffect") + " --frames 4-5 --depth " + d.depth + " --input " + input +
                             " --output " + pattern);
        ASSERT_EQ(result.status, 0) << result.output;
        for (const char* frame : {"004", "005"}) {
            const std::string path = dir.path + "/d" + d.depth + "/f." + frame + "." + d.extension;
            // The host must announce each file it writes as "wrote <path>" in its combined output.
            EXPECT_NE(result.output.find("wrote " + path), std::string::npos) << result.output;
            const Image image = readBack(path);
            ASSERT_EQ(image.spec.width, kWidth);
            ASSERT_EQ(image.spec.height, kHeight);
            ASSERT_EQ(image.spec.nchannels, 4);
            // This checks that --depth chooses the stored precision; 16-bit PNG and 16-bit TIFF
            // must both store UINT16.
            EXPECT_EQ(image.spec.format.basetype, d.stored);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    for (int c = 0; c < 4; ++c)
                        EXPECT_NEAR(image.at(x, y)[c], inputChannel(x, y, c) / 255.0, 1e-6)
                            << x << "," << y << " channel " << c;
        }
    }
}

// With no --input, the effect renders a card at the --size given. With "####" and frames 0-1,
// frame 1 lands in card.0001.png. No --depth is given, and the file must be stored as UINT8.
TEST_F(HostCommandLine, TestCardIsOpaqueWithColourBarsAtTheTop) {
    const std::string pattern = dir.path + "/card.####.png";
    const Result result = host(bundle("RenderEffect") + " --frames 0-1 --size 64x36 --output " + pattern);
    ASSERT_EQ(result.status, 0) << result.output;
    const Image card = readBack(dir.path + "/card.0001.png");
    ASSERT_EQ(card.spec.width, 64);
    ASSERT_EQ(card.spec.height, 36);
    ASSERT_EQ(card.spec.nchannels, 4);
    EXPECT_EQ(card.spec.format.basetype, OIIO::TypeDesc::UINT8);
    for (int c = 0; c < 3; ++c) {
        // OIIO returns rows from the top, so (0,0) is the top-left pixel and (63,0) is the
        // top-right pixel.
        EXPECT_EQ(card.at(0, 0)[c], 1.0f);   // white bar
        EXPECT_EQ(card.at(63, 0)[c], 0.0f);  // black bar
    }
    // ASSERT stops at the first non-opaque pixel instead of reporting all 2304 of them.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(card.at(x, y)[3], 1.0f) << x << "," << y;
}

// A run with failed frames exits with status 1 and prints one line per frame with its OFX status
// name.
TEST_F(HostCommandLine, FailedFramesNameTheirStatusWriteNothingAndFailTheRun) {
    // Without a script the graph effect refuses every frame.
    const Result result = host(bundle("GraphEffect") + " --frames 0-1 --output " + dir.path + "/g/f.#.png");
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("frame 0  kOfxStatErrFormat  nothing written"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("frame 1  kOfxStatErrFormat  nothing written"), std::string::npos) << result.output;
    // The output pattern's "g" subdirectory must not exist, so a run in which no frame succeeds
    // creates no directories.
    EXPECT_FALSE(fs::exists(dir.path + "/g"));
}

// Holds the full argument string, the expected exit status, and a substring the output must
// contain.
struct ArgumentCase {
    std::string args;
    int status;
    const char* says;
};

// The options themselves are checked in test_cli_options.cpp; here, that the
// program sets the plug-in's parameters and stops with status 2 on a bad one.
TEST_F(HostCommandLine, ArgumentErrorsStopTheRunWithStatusTwo) {
    // Renders frame 0 to p.png. The trailing space lets each case append more options.
    const std::string one = bundle("ParamEffect") + " --frames 0 --output " + dir.path + "/p.png ";
    const ArgumentCase cases[] = {
        {one + "--param count=4 --param gain=1.5 --param Invert=off --param mode=Multiply", 0,
         "1 of 1 frame written"},
        {one + "--param nosuch=1", 2, "no parameter named nosuch; parameters: count, gain, Invert, mode"},
        {one + "--param count=11", 2, "count: 11 is outside its range, minimum 0, maximum 10"},
        {one + "--frames 5-2", 2, "bad frame range 5-2"},
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.args);
        const Result result = host(c.args);
        EXPECT_EQ(result.status, c.status) << result.output;
        EXPECT_NE(result.output.find(c.says), std::string::npos) << result.output;
        // The file must exist only after a run with status 0. It is removed after each case so the
        // next case starts without it; removing a missing file is not an error.
        EXPECT_EQ(fs::exists(dir.path + "/p.png"), c.status == 0);
        fs::remove(dir.path + "/p.png");
    }
}

}  // namespace
