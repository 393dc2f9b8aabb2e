/*
 * Puts the Picasa, Facebook and Flickr clients behind the one UploadClient interface. Each wrapper
 * owns its service's client and turns that client's albums and results into the common forms.
 * Titles are given one per album in the client's own order, so a title's position serves as the
 * index for SelectAlbum. MakeUploadClient picks the wrapper by service type and reads the settings
 * at that moment.
 */
#include "upload/upload_clients.h"

#include "services/facebook_protocol.h"
#include "services/service_text.h"

namespace {

class PicasaUploadClient : public UploadClient {
public:
    PicasaUploadClient(PicasaSettings settings, const AccountStore& store) : client_(std::move(settings), store) {}
    CBaseWebServer& base() override { return client_; }
    bool ListAlbums() override
    {
        client_.GetAlbums();
        return true;
    }
    std::vector<std::wstring> AlbumTitles() const override
    {
        std::vector<std::wstring> titles;
        for (const CPicasaAlbum& album : client_.albums())
            titles.push_back(album.title);
        return titles;
    }
    void SelectAlbum(int index) override { client_.SelectAlbum(index); }
    // Only the result 201, HTTP's "Created", counts as success.
    bool CreateAlbum(const std::wstring& name) override
    {
        // Public, comments off, as every album this program makes.
        return client_.CreateAlbum(name.c_str(), nullptr, nullptr, nullptr, 1, false) == 201;
    }
    PhotoSent SendPhoto(const std::wstring& path, const std::wstring& title) override
    {
        // The one title fills both text arguments of the client's call.
        return ReadPhotoStatus(client_.UploadPhoto(path.c_str(), title.c_str(), title.c_str()));
    }

private:
    CPicasa client_;
};

class FacebookUploadClient : public UploadClient {
public:
    FacebookUploadClient(FacebookSettings settings, const AccountStore& store) : client_(std::move(settings), store) {}
    CBaseWebServer& base() override { return client_; }
    int StoredLogin(const UploadAccount& account) override
    {
        // A stored session that may no longer upload is no sign-in: the web sign-in, which asks
        // for the permission, follows as for an expired session.
        const int result = client_.Login(&account);
        // A failed sign-in goes back with its own code, and the permission is not asked for
        // without a session.
        if (result < 0)
            return result;
        // E_ACCESSDENIED is negative as an int, so a caller that tests for a result below 0 sees a
        // missing permission as a failed sign-in too.
        return client_.HasAppPermission(FacebookUploadPermission) ? result : E_ACCESSDENIED;
    }
    bool ListAlbums() override
    {
        client_.GetAlbums();
        return true;
    }
    std::vector<std::wstring> AlbumTitles() const override
    {
        std::vector<std::wstring> titles;
        // Album names are converted from UTF-8 here. No album is skipped, or the later titles
        // would no longer match their indexes.
        for (const FacebookAlbum& album : client_.albums())
            titles.push_back(Utf8ToWideLenient(album.name));
        return titles;
    }
    void SelectAlbum(int index) override { client_.SelectAlbum(index); }
    bool CreateAlbum(const std::wstring& name) override { return client_.CreateAlbum(name.c_str(), nullptr, nullptr); }
    PhotoSent SendPhoto(const std::wstring& path, const std::wstring& /*title*/) override
    {
        return ReadFacebookPhotoResult(client_.UploadPhoto(path.c_str(), L""));
    }

private:
    CFaceBook client_;
};

class FlickrUploadClient : public UploadClient {
public:
    FlickrUploadClient(FlickrSettings settings, const AccountStore& store) : client_(std::move(settings), store) {}
    CBaseWebServer& base() override { return client_; }
    bool ListAlbums() override
    {
        // GetPhotosets can change the flag through the pointer. Only 0 gives false, so the
        // starting 2 counts as true if the call leaves it alone.
        int createFlag = 2;
        client_.GetPhotosets(&createFlag);
        return createFlag != 0;
    }
    std::vector<std::wstring> AlbumTitles() const override
    {
        std::vector<std::wstring> titles;
        for (const CPhotoset& set : client_.photosets())
            titles.push_back(set.title);
        return titles;
    }
    void SelectAlbum(int index) override { client_.SelectPhotoset(index); }
    // A new set is made by the first photo filed in it.
    bool CreateAlbum(const std::wstring& name) override { return client_.SetNewPhotoset(name.c_str(), L""); }
    // This program sends no photo to Flickr (the session ends such a run before it asks).
    PhotoSent SendPhoto(const std::wstring& /*path*/, const std::wstring& /*title*/) override
    {
        return PhotoSent::Failed;
    }

private:
    CFlickr client_;
};

}  // namespace

// Picasa gets no client without settings, while Facebook and Flickr fall back to default-made
// ones. A null result therefore means either a type without a wrapper or Picasa settings that are
// not there.
std::shared_ptr<UploadClient> MakeUploadClient(int type, const UploadClientSettings& settings,
                                               const AccountStore& store)
{
    switch (static_cast<ServiceType>(type)) {
    case ServiceType::Picasa:
        // The settings function may itself be null, which counts the same as one that returns
        // nothing.
        if (const std::optional<PicasaSettings> picasa = settings.picasa ? settings.picasa() : std::nullopt)
            return std::make_shared<PicasaUploadClient>(*picasa, store);
        return nullptr;
    case ServiceType::Facebook:
        return std::make_shared<FacebookUploadClient>(
            settings.facebook ? settings.facebook().value_or(FacebookSettings{}) : FacebookSettings{}, store);
    case ServiceType::Flickr:
        return std::make_shared<FlickrUploadClient>(
            settings.flickr ? settings.flickr().value_or(FlickrSettings{}) : FlickrSettings{}, store);
    // The online storage has no wrapper here and ends at the null below, as does a number outside
    // the enum.
    case ServiceType::Storage:
        break;
    }
    return nullptr;
}

// Zero, negative error codes and unknown values all end as Failed; just an exact 2 is told apart
// as cancelled.
PhotoSent ReadFacebookPhotoResult(int result)
{
    if (result == 1)
        return PhotoSent::Stored;
    return result == 2 ? PhotoSent::Cancelled : PhotoSent::Failed;
}
