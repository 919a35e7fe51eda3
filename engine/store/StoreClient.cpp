/*
 * Holds the current client in a function-local static that starts as a NullStoreClient, so Get has
 * an object to return even before Set.
 */
#include "engine/store/StoreClient.h"

#include "engine/store/NullStoreClient.h"

namespace Engine {

namespace {
std::unique_ptr<IStoreClient>& Current() {
    static std::unique_ptr<IStoreClient> client = std::make_unique<NullStoreClient>();
    return client;
}
} // namespace

IStoreClient& StoreClient::Get() {
    return *Current();
}

// Destroys the previous client, so references from an earlier Get become invalid.
void StoreClient::Set(std::unique_ptr<IStoreClient> client) {
    Current() = client ? std::move(client) : std::make_unique<NullStoreClient>();
}

} // namespace Engine
