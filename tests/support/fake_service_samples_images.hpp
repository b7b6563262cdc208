#pragma once

// Sample images for the fake service: the regional catalogue and the images
// of the sample cloud instance, which the image commands list, show, copy
// from the catalogue, import, export and delete.

#include "support/fake_service.hpp"

namespace testing_support {

// Serves the sample images on `service` until it stops. Copies, imports and
// deletions last as long as the service runs. The cloud instance holds
// "img-orvos-72" and "img-orvos-73"; the catalogue also offers
// "img-tarnos-74".
void ServeSampleImages(FakeService& service);

}  // namespace testing_support
