#pragma once
// What every handle of the library holds: the system it belongs to, a slot and that slot's
// generation. A slot is reused once its channel ends or its sound is released; the generation
// moves on then, so an old handle no longer matches and fails instead of touching the new owner.
#include <cstdint>
#include <memory>

namespace KivSound
{
namespace detail
{
class Core;

enum class Kind : std::uint8_t
{
    None,
    Channel,
    Group,
    Sound,
};

struct Ref
{
    Kind kind = Kind::None;
    int index = -1;
    std::uint32_t generation = 0;
};
} // namespace detail

class Handle
{
public:
    // True while the handle names something; it may still have ended since (operations then
    // return ERR_INVALID_HANDLE).
    explicit operator bool() const { return core_ != nullptr; }

protected:
    Handle() = default;
    // The handle's system; a system that was never opened when the handle is empty, so every
    // operation on an empty handle fails the same way as on a stale one.
    detail::Core& core() const;
    void reset()
    {
        core_.reset();
        ref_ = detail::Ref();
    }

    // The system is shared by its handles, so a handle outliving System::release stays safe.
    std::shared_ptr<detail::Core> core_;
    detail::Ref ref_;

    friend class detail::Core;
};

} // namespace KivSound
