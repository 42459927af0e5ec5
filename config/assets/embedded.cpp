/*
 * Wraps the linked-in blob in an EmbeddedAssetTable, taking its size from the distance between the
 * two symbols.
 */
#include "zunta/config/assets.hpp"

extern "C" {
extern const unsigned char zunta_asset_blob[];
extern const unsigned char zunta_asset_blob_end[];
}

namespace zunta::config {

EmbeddedAssetTable embedded_asset_table() {
    return EmbeddedAssetTable(zunta_asset_blob, static_cast<size_t>(zunta_asset_blob_end - zunta_asset_blob));
}

}  // namespace zunta::config
