#pragma once

// The image commands: the images of the cloud instance and of the regional
// catalogue, one image, a copy from the catalogue, import from and export to
// object storage, and deletion.

#include <string>
#include <string_view>

#include "base/error.hpp"
#include "models/image.hpp"
#include "plugin/cli/flags.hpp"
#include "plugin/commands/frame/frame.hpp"

namespace plugin::commands::compute {

struct Images : frame::Handler {
  base::Error List(const cli::Invocation& invocation) const;
  base::Error ListCatalog(const cli::Invocation& invocation) const;
  base::Error Get(const cli::Invocation& invocation) const;
  base::Error Create(const cli::Invocation& invocation) const;
  base::Error Import(const cli::Invocation& invocation) const;
  base::Error Export(const cli::Invocation& invocation) const;
  base::Error Delete(const cli::Invocation& invocation) const;

  // One image as a detail table.
  void printImage(const models::Image& image) const;

 private:
  // What a creation or an import says, by the reply it got.
  struct PostMessages {
    std::string_view failed;   // failure heading of a failed request
    std::string_view exists;   // status 200: the image was there already
    std::string_view created;  // status 201
    std::string_view missing;  // neither record
    std::string_view key;      // the placeholder that shows the argument
  };
  // Sends `body` to the image creation and shows what came back.
  base::Error post(const cli::Invocation& invocation, const std::string& argument,
                   const models::CreateImage& body, const PostMessages& messages) const;
};

Images NewImages(sdk::skyrel::terminal::UI& ui, sdk::plugin::PluginContext& context);

}  // namespace plugin::commands::compute
