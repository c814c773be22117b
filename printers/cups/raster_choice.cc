#include "printers/cups/raster_choice.h"

#include <algorithm>
#include <cstdlib>

namespace vellumix {

namespace {

bool has(const std::vector<std::string>& values, const std::string& value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

int best_resolution(const std::vector<int>& listed) {
  if (listed.empty()) return 300;
  if (std::find(listed.begin(), listed.end(), 600) != listed.end()) return 600;
  int best = 0;
  for (int dpi : listed) {
    if (dpi > 0 && dpi <= 600) best = std::max(best, dpi);
  }
  if (best > 0) return best;
  return *std::min_element(listed.begin(), listed.end());
}

// URF's resolutions: "RS300-600" is 300 and 600.
std::vector<int> urf_resolutions(const std::vector<std::string>& urf) {
  std::vector<int> listed;
  for (const std::string& value : urf) {
    if (value.compare(0, 2, "RS") != 0) continue;
    std::size_t at = 2;
    while (at < value.size()) {
      char* end = nullptr;
      const long dpi = std::strtol(value.c_str() + at, &end, 10);
      if (end == value.c_str() + at) break;
      if (dpi > 0) listed.push_back(int(dpi));
      at = std::size_t(end - value.c_str());
      if (at < value.size() && value[at] == '-') ++at;
    }
  }
  return listed;
}

SheetBack back_named(const std::string& name) {
  if (name == "flipped") return SheetBack::flipped;
  if (name == "rotated") return SheetBack::rotated;
  if (name == "manual-tumble") return SheetBack::manual_tumble;
  return SheetBack::normal;
}

}  // namespace

RasterSettings choose_raster(Format format, const RasterOffer& offer, bool colour,
                             const std::string& sides) {
  RasterSettings settings;
  settings.sides = sides == "two-sided-long-edge"    ? Sides::two_sided_long_edge
                   : sides == "two-sided-short-edge" ? Sides::two_sided_short_edge
                                                     : Sides::one_sided;
  if (format == Format::urf) {
    std::vector<int> listed = urf_resolutions(offer.urf);
    if (listed.empty()) listed = offer.resolutions;
    settings.resolution = best_resolution(listed);
    const bool gray = has(offer.urf, "W8"), rgb = has(offer.urf, "SRGB24");
    settings.pixels = (rgb && (colour || !gray)) ? PixelType::srgb8 : PixelType::gray8;
    settings.back = has(offer.urf, "DM2")   ? SheetBack::flipped
                    : has(offer.urf, "DM3") ? SheetBack::rotated
                    : has(offer.urf, "DM4") ? SheetBack::manual_tumble
                                            : SheetBack::normal;
    return settings;
  }
  settings.resolution =
      best_resolution(offer.pwg_resolutions.empty() ? offer.resolutions : offer.pwg_resolutions);
  const bool gray = has(offer.pwg_types, "sgray_8"), rgb = has(offer.pwg_types, "srgb_8");
  const bool black = has(offer.pwg_types, "black_1");
  if (rgb && (colour || (!gray && !black))) {
    settings.pixels = PixelType::srgb8;
  } else if (gray || !black) {
    settings.pixels = PixelType::gray8;
  } else {
    settings.pixels = PixelType::black1;
  }
  settings.back = back_named(offer.pwg_sheet_back);
  return settings;
}

std::string margin_note(const std::string& name, const PrinterMargins& margins, double drawn_mm) {
  const std::pair<const char*, const std::vector<int>*> sides[] = {
      {"top", &margins.top}, {"bottom", &margins.bottom}, {"left", &margins.left},
      {"right", &margins.right}};
  std::string widest;
  int widest_margin = 0;
  for (const auto& [side, listed] : sides) {
    if (listed->empty()) continue;
    const int least = *std::min_element(listed->begin(), listed->end());
    if (least > drawn_mm * 100 + 0.5 && least > widest_margin) {
      widest = side;
      widest_margin = least;
    }
  }
  if (widest.empty()) return "";
  auto mm = [](double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
  };
  return "printer \"" + name + "\" prints no nearer than " + mm(widest_margin / 100.0) +
         " mm to the " + widest + " edge of the paper; drawn pages keep " + mm(drawn_mm) +
         " mm, so what stands nearer may be cut";
}

}  // namespace vellumix
