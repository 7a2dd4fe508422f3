/*
 * Cuts a fixed box out of the screen, enlarges it and writes it as an indexed PNG. A backend
 * decorator hooked on pointer reads fills the shot through a pointer during the run; encoding and
 * writing work from that copy alone, so the screen may have changed since. The colours stay
 * palette indices throughout, and the DAC levels copied with them supply the palette.
 */
#include "host/capture/face_picture.h"

#include <filesystem>
#include <utility>

#include "host/capture/snapshot.h"
#include "host/display/frame.h"
#include "host/ending/output_file.h"
#include "host/locale/translate.h"
#include "host/png/png_file.h"
#include "host/png/png_io.h"
#include "platform/poll_point.h"

namespace host {

namespace {

class FaceCatcher final : public platform::ForwardingBackend {
public:
    FaceCatcher(std::unique_ptr<platform::Backend> inner, FaceShot* shot)
        : ForwardingBackend(std::move(inner)), shot_(shot) {}

    platform::PointerState ReadPointer() override {
        // The taken flag is tested first, so the shot is made once and later reads go straight
        // through. It comes before the wrapped read, while the screen is still as the program left
        // it.
        if (!shot_->taken && platform::CurrentSceneName() == "FinaleScene") *shot_ = TakeFaceShot(platform::Screen());
        return inner_->ReadPointer();
    }

private:
    // Not owned: the caller's shot must outlive this backend.
    FaceShot* shot_;
};

}  // namespace

FaceShot TakeFaceShot(const platform::ScreenState& screen) {
    FaceShot shot;
    shot.taken = true;
    shot.dac = screen.dac;
    shot.pixels.reserve(static_cast<size_t>(kFaceBox.width) * kFaceBox.height);
    for (int y = kFaceBox.y; y < kFaceBox.y + kFaceBox.height; ++y)
        for (int x = kFaceBox.x; x < kFaceBox.x + kFaceBox.width; ++x)
            shot.pixels.push_back(screen.pixels[static_cast<size_t>(y) * kFrameWidth + x]);
    return shot;
}

std::vector<uint8_t> EncodeFacePng(const FaceShot& shot) {
    png::IndexedImage image;
    image.width = kFaceBox.width * kFaceScale;
    image.height = kFaceBox.height * kFaceScale;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // Integer division repeats each source pixel in a 3 by 3 block: columns 0 to 2 read source
    // column 0, column 221 reads 73.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                shot.pixels[static_cast<size_t>(y / kFaceScale) * kFaceBox.width + x / kFaceScale];
    for (const auto& entry : shot.dac) image.palette.push_back({Level8(entry[0]), Level8(entry[1]), Level8(entry[2])});
    std::vector<uint8_t> png;
    std::string error;
    if (!png::EncodeIndexedPng(image, 8, png, error)) png.clear();
    return png;
}

std::unique_ptr<platform::Backend> CreateFaceCatcher(std::unique_ptr<platform::Backend> inner, FaceShot* shot) {
    return std::make_unique<FaceCatcher>(std::move(inner), shot);
}

std::string WriteFacePicture(const FaceShot& shot, const std::string& folder, std::time_t when, std::string& error) {
    const std::filesystem::path faces = std::filesystem::path(folder) / "faces";
    std::error_code ec;
    // A folder that already exists sets no error, so ec means it could not be made.
    std::filesystem::create_directories(faces, ec);
    if (ec) {
        error = ec.message();
        return "";
    }
    const std::vector<uint8_t> png = EncodeFacePng(shot);
    if (png.empty()) {
        error = _("the picture cannot be encoded");
        return "";
    }
    const std::string path = NextScreenshotPath(faces.string(), when, ".png", "mk3-face-");
    if (!WriteOutputFile(path, std::string(png.begin(), png.end()), error)) return "";
    return path;
}

}  // namespace host
