/*
 * Packs the files into one zip in memory and reports the path each was stored under, so paths[i]
 * belongs to files[i].
 */
#include "core/outputs/bundle_zip.h"

#include "core/archive/zip_writer.h"
#include "core/outputs/file_names.h"

namespace tb::outputs {

BuiltZip buildZip(const std::vector<OutputFile>& files, const std::string& madeOn) {
  BuiltZip out;
  archive::ZipWriter zip(archive::zipTimeOfDate(madeOn));
  UsedPaths used;
  for (const auto& f : files) {
    // Claimed in input order, so the first of two equal paths keeps its name.
    std::string path = used.claim(f.path);
    // Workbooks are compressed inside already; storing keeps packing fast.
    zip.add(path, f.data, archive::ZipMethod::stored);
    out.paths.push_back(path);
  }
  out.bytes = zip.finish();
  return out;
}

}  // namespace tb::outputs
