/*
 * Gives the records for sites, their hosts and server instances the tables that tie struct members
 * to JSON keys. Each Describe overload builds its descriptor in a function-local static, once even
 * when threads race for the first call, and then returns the same reference. The pointer argument
 * is unnamed and only picks the overload by its type, so its value doesn't matter. The shared
 * record functions walk these tables, so the order of entries is the order of keys in the output
 * and of failures in a check.
 */
#include "models/open_stack.hpp"

#include "base/record/fields.hpp"

namespace models {

const Descriptor& Describe(const OpenStack*) {
  using R = OpenStack;
  // Reading also takes a key in another case, so "IPADDRESS" fills IPAddress, but writing uses
  // exactly the spelling given here.
  static const Descriptor d{
      "OpenStack",
      {
          Required<&R::ID>("id"),
          Required<&R::IPAddress>("ipAddress"),
          Required<&R::Name>("name"),
          Required<&R::NextVLANID>("nextVLANID"),
          Required<&R::Region>("region"),
      },
  };
  return d;
}

const Descriptor& Describe(const OpenStackCreate*) {
  using R = OpenStackCreate;
  static const Descriptor d{
      "OpenStackCreate",
      {
          Required<&R::IPAddress>("ipAddress"),
          Required<&R::Name>("name"),
          Required<&R::Region>("region"),
      },
  };
  return d;
}

const Descriptor& Describe(const OwnerInfo*) {
  using R = OwnerInfo;
  static const Descriptor d{
      "OwnerInfo",
      {
          Required<&R::CountryCode>("countryCode"),
          Required<&R::CurrencyCode>("currencyCode"),
          Required<&R::Email>("email"),
          Required<&R::IamID>("iamID"),
          Required<&R::IsZuzodiz>("isZuzodiz"),
          Required<&R::Name>("name"),
          Required<&R::KerrowIDs>("kerrowIDs"),
          Required<&R::UserID>("userID"),
      },
  };
  return d;
}

const Descriptor& Describe(const HostWVMInstance*) {
  using R = HostWVMInstance;
  static const Descriptor d{
      "HostWVMInstance",
      {
          Required<&R::Owner>("owner"),
          Required<&R::WvmInstanceID>("wvmInstanceID"),
          Required<&R::WvmName>("wvmName"),
          Required<&R::State>("state"),
      },
  };
  return d;
}

const Descriptor& Describe(const HostResource*) {
  using R = HostResource;
  static const Descriptor d{
      "HostResource",
      {
          Required<&R::Free>("free"),
          Required<&R::Total>("total"),
          Required<&R::Used>("used"),
      },
  };
  return d;
}

const Descriptor& Describe(const HostInfo*) {
  using R = HostInfo;
  // Cores and memory both hold a HostResource, so a key changed in that table changes inside both
  // objects.
  static const Descriptor d{
      "HostInfo",
      {
          Required<&R::Cores>("cores"),
          Required<&R::Hostname>("hostname"),
          Required<&R::IPAddress>("ipAddress"),
          Required<&R::Memory>("memory"),
          Required<&R::WvmInstances>("wvmInstances"),
      },
  };
  return d;
}

const Descriptor& Describe(const OpenStackInfo*) {
  using R = OpenStackInfo;
  static const Descriptor d{
      "OpenStackInfo",
      {
          Required<&R::Hosts>("hosts"),
          Required<&R::Region>("region"),
      },
  };
  return d;
}

const Descriptor& Describe(const OpenStacks*) {
  using R = OpenStacks;
  static const Descriptor d{
      "OpenStacks",
      {
          Required<&R::OpenStacks>("openStacks"),
      },
  };
  return d;
}

}  // namespace models
