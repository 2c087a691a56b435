/*
 * Stores, finds and clears vault keys through libsecret's asynchronous calls, with a map in memory
 * as the fallback. Each operation allocates a Call holding its inputs and the caller's callback,
 * passes it through libsecret as user data, and takes ownership back in the completion lambda. The
 * KeyKeeper given to the callback tells whether the keyring answered or the operation fell back to
 * this process.
 */
#include "host/vault_keyring.h"

#include <libsecret/secret.h>

#include <cstdio>
#include <memory>

namespace tb::host {
namespace {

const SecretSchema* schema() {
  // SECRET_SCHEMA_NONE makes the schema name part of every match, so even a clear without
  // attributes touches only items stored under this schema. The null name ends the attribute list.
  static const SecretSchema s = {"com.tallybird.app.VaultKey",
                                 SECRET_SCHEMA_NONE,
                                 {{"member", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

// Overwrites the characters before clear(), which by itself only resets the length and leaves the
// old bytes in the buffer.
void wipe(std::string& text) {
  for (char& c : text) c = '\0';
  text.clear();
}

// Once per run is enough to say why keys will not outlast the window.
void sayKeyringMissing(const GError* error) {
  static bool said = false;
  if (said) return;
  said = true;
  std::fprintf(stderr, "Tallybird: 키링을 쓸 수 없어 보관함 열쇠는 창을 닫을 때까지만 기억해요 (%s)\n",
               error ? error->message : "알 수 없는 이유");
}

template <class Done>
struct Call {
  // Used when the reply arrives, so the VaultKeyring must outlive its pending calls.
  VaultKeyring* self;
  std::string member, key;
  Done done;
};

}  // namespace

const char* keeperName(KeyKeeper keeper) { return keeper == KeyKeeper::Keyring ? "keyring" : "memory"; }

void VaultKeyring::put(const std::string& member, const std::string& key, Stored done) {
  // The key is copied into the call because the completion needs it again if the keyring refuses
  // it.
  auto* call = new Call<Stored>{this, member, key, std::move(done)};
  secret_password_store(
      schema(), SECRET_COLLECTION_DEFAULT, "Tallybird 보관함 열쇠", key.c_str(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call<Stored>> call(static_cast<Call<Stored>*>(data));
        GError* error = nullptr;
        const bool stored = secret_password_store_finish(result, &error);
        auto& memory = call->self->memory_;
        // Any older fallback copy goes first, whatever the outcome: get() looks in memory before
        // the keyring, so a leftover would hide the newly stored key.
        if (auto it = memory.find(call->member); it != memory.end()) {
          wipe(it->second);
          memory.erase(it);
        }
        if (!stored) {
          sayKeyringMissing(error);
          g_clear_error(&error);
          memory[call->member] = call->key;
        }
        wipe(call->key);
        call->done(stored ? KeyKeeper::Keyring : KeyKeeper::Memory);
      },
      call, "member", member.c_str(), nullptr);
}

void VaultKeyring::get(const std::string& member, Found done) {
  // A hit here calls done before get() returns, while a keyring lookup calls it later; callers
  // must cope with both orders.
  if (auto it = memory_.find(member); it != memory_.end()) return done(it->second, KeyKeeper::Memory);
  auto* call = new Call<Found>{this, member, {}, std::move(done)};
  secret_password_lookup(
      schema(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call<Found>> call(static_cast<Call<Found>*>(data));
        GError* error = nullptr;
        gchar* found = secret_password_lookup_finish(result, &error);
        if (error) {
          sayKeyringMissing(error);
          g_clear_error(&error);
          return call->done(std::nullopt, KeyKeeper::Memory);
        }
        std::optional<std::string> key;
        // A null result without an error means the keyring answered but has no such key: done gets
        // nullopt with Keyring, whereas an unreachable keyring gives nullopt with Memory.
        if (found) key = found;
        secret_password_free(found);
        call->done(std::move(key), KeyKeeper::Keyring);
      },
      call, "member", member.c_str(), nullptr);
}

namespace {

// Clears what matches; a keyring that cannot be reached holds nothing of ours to clear.
void clearMatching(GHashTable* attributes, std::unique_ptr<Call<VaultKeyring::Stored>> owned) {
  secret_password_clearv(
      schema(), attributes, nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        std::unique_ptr<Call<VaultKeyring::Stored>> call(static_cast<Call<VaultKeyring::Stored>*>(data));
        GError* error = nullptr;
        secret_password_clear_finish(result, &error);
        const bool reached = error == nullptr;
        g_clear_error(&error);
        call->done(reached ? KeyKeeper::Keyring : KeyKeeper::Memory);
      },
      owned.release());
  g_hash_table_unref(attributes);
}

GHashTable* attributesOf(const std::string* member) {
  GHashTable* attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
  // Without a member the table stays empty, which widens the match from one member's key to all
  // keys of the schema.
  if (member) g_hash_table_insert(attributes, g_strdup("member"), g_strdup(member->c_str()));
  return attributes;
}

}  // namespace

void VaultKeyring::remove(const std::string& member, Stored done) {
  // The memory copy goes before the keyring is asked, so it is gone even when the keyring fails.
  if (auto it = memory_.find(member); it != memory_.end()) {
    wipe(it->second);
    memory_.erase(it);
  }
  clearMatching(attributesOf(&member), std::make_unique<Call<Stored>>(Call<Stored>{this, member, {}, std::move(done)}));
}

void VaultKeyring::clear(Stored done) {
  for (auto& [member, key] : memory_) wipe(key);
  memory_.clear();
  clearMatching(attributesOf(nullptr), std::make_unique<Call<Stored>>(Call<Stored>{this, {}, {}, std::move(done)}));
}

}  // namespace tb::host
