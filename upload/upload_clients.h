// The web services' clients as an upload session drives them: the calls in which Picasa,
// Facebook and Flickr differ (the stored log-in, the album list, the album choice, one photo),
// each client behind one small adapter, so that the session's jobs are written once.
//
// The log-in, list, album and photo calls go over the network: they run on the session's
// worker (services/service_work.h), never on the GUI thread. AlbumTitles reads the client's
// list under its lock and may be called from any thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/account_store.h"
#include "services/facebook_client.h"
#include "services/flickr_client.h"
#include "services/picasa_client.h"
#include "upload/upload_progress.h"

// What the web services' clients are made with; a null function: the service is not configured.
struct UploadClientSettings {
    std::optional<PicasaSettings> (*picasa)() = nullptr;
    std::optional<FacebookSettings> (*facebook)() = nullptr;
    std::optional<FlickrSettings> (*flickr)() = nullptr;
};

class UploadClient {
public:
    virtual ~UploadClient() = default;
    virtual CBaseWebServer& base() = 0;

    // The stored account's log-in: 0 or more signed in, negative not (the web sign-in with the
    // stored credentials follows).
    virtual int StoredLogin(const UploadAccount& account) { return base().Login(&account); }
    // Fetches the album list (an empty or old list simply stays); false when the service says
    // that no album may be made.
    virtual bool ListAlbums() = 0;
    virtual std::vector<std::wstring> AlbumTitles() const = 0;
    // Album index of the list becomes the upload's target; or a new album of that name, false
    // when it could not be made.
    virtual void SelectAlbum(int index) = 0;
    virtual bool CreateAlbum(const std::wstring& name) = 0;
    virtual PhotoSent SendPhoto(const std::wstring& path, const std::wstring& title) = 0;
};

// The client of an account of that service type; null for the online storage, another type, or
// Picasa when it is not configured (Facebook and Flickr clients without settings refuse every
// sign-in themselves).
std::shared_ptr<UploadClient> MakeUploadClient(int type, const UploadClientSettings& settings,
                                               const AccountStore& store);

// What Facebook's upload result means: 1 stored, 2 cancelled or not ready, anything else failed.
PhotoSent ReadFacebookPhotoResult(int result);
