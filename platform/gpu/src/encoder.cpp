// Command encoders and passes: every command is checked here and recorded
// into the command buffer's list; a broken rule reports one validation error
// and records nothing.

#include <algorithm>

#include <fmt/format.h>

#include "core.hpp"

namespace platform_gpu {

using detail::Access;
using detail::q;

namespace {

// A false result makes the encoder's commands return without any error: there is no state, the
// device is lost, or finish() has already run. It also guarantees that s and s->core are non-null,
// which report() relies on.
bool usable(const std::shared_ptr<detail::EncoderState>& s) {
  return s && s->core && !s->core->is_lost() && !s->finished;
}

// Dereferences both the state and its core, so callers must have passed usable() or pass_usable()
// first.
void report(const std::shared_ptr<detail::EncoderState>& s, std::string m) {
  s->core->report(ErrorFilter::Validation, std::move(m));
}

// Equality here is pointer identity, so two distinct objects with the same description both stay
// in the list. The list holds shared pointers, which keeps each resource alive for as long as the
// command buffer refers to it.
template <typename T>
void add_unique(std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& p) {
  // The search is linear, so recording cost grows with the number of distinct resources in the
  // command buffer.
  if (std::find(list.begin(), list.end(), p) == list.end()) list.push_back(p);
}

// Common checks of a buffer used by a copy.
std::optional<std::string> check_buffer(const std::shared_ptr<detail::BufferImpl>& b, std::uint32_t usage,
                                        std::string_view usage_name, std::string_view what) {
  // The null test must come first because the later tests read through b. A returned string is the
  // finished error message; nullopt means the buffer passed.
  if (!b || !b->valid) return fmt::format("{}: invalid buffer", what);
  if (b->destroyed) return fmt::format("{}: buffer {} is destroyed", what, q(b->label));
  if (!b->desc.usage.has(usage)) return fmt::format("{}: buffer {} lacks {} usage", what, q(b->label), usage_name);
  return std::nullopt;
}

// The caller must have run check_texture() on the texture first, since t is taken by reference.
// Sizes are compared at the chosen mip level, not at the base level.
std::optional<std::string> check_texture_region(const detail::TextureImpl& t, std::uint32_t mip, Origin3d o,
                                                Extent3d s, std::string_view what) {
  // Tested before the shifts below, which use mip as the shift count.
  if (mip >= t.desc.mip_level_count) return fmt::format("{}: mip level {} of texture {} does not exist", what, mip, q(t.label));
  // Each level halves the size, rounding down, but never goes below 1: a width of 100 is 12 at mip
  // 3 and 1 at mip 7.
  const std::uint32_t w = std::max<std::uint32_t>(1, t.desc.size.width >> mip);
  const std::uint32_t h =
      t.desc.dimension == TextureDimension::D1 ? 1 : std::max<std::uint32_t>(1, t.desc.size.height >> mip);
  // Only a D3 texture loses depth from level to level. For the other dimensions this number counts
  // array layers, which stay the same at every mip.
  const std::uint32_t d = t.desc.dimension == TextureDimension::D3
                              ? std::max<std::uint32_t>(1, t.desc.size.depth_or_array_layers >> mip)
                              : t.desc.size.depth_or_array_layers;
  // The sums are widened to 64 bits so that they cannot wrap: x = 4294967295 with width 2 would
  // give 1 in 32 bits and pass. A region that ends exactly at the edge is accepted.
  if (std::uint64_t{o.x} + s.width > w || std::uint64_t{o.y} + s.height > h ||
      std::uint64_t{o.z} + s.depth_or_array_layers > d) {
    return fmt::format("{}: region {}x{}x{} at ({}, {}, {}) is outside texture {} ({}x{}x{})", what, s.width, s.height,
                       s.depth_or_array_layers, o.x, o.y, o.z, q(t.label), w, h, d);
  }
  return std::nullopt;
}

// The texture counterpart of check_buffer(), with one more rule: copies take only single-sampled
// textures. It must pass before check_texture_region() or the texture's format is used, because it
// is what rules out a null pointer.
std::optional<std::string> check_texture(const std::shared_ptr<detail::TextureImpl>& t, std::uint32_t usage,
                                         std::string_view usage_name, std::string_view what) {
  if (!t || !t->valid) return fmt::format("{}: invalid texture", what);
  if (t->destroyed) return fmt::format("{}: texture {} is destroyed", what, q(t->label));
  if (!t->desc.usage.has(usage)) return fmt::format("{}: texture {} lacks {} usage", what, q(t->label), usage_name);
  if (t->desc.sample_count != 1) return fmt::format("{}: texture {} is multisampled", what, q(t->label));
  return std::nullopt;
}

// The buffer side of a buffer↔texture copy: rows of 256-byte multiples, the
// whole region inside the buffer.
std::optional<std::string> check_layout(const detail::BufferImpl& b, const ImageCopyBuffer& l, TextureFormat f,
                                        Extent3d s, std::string_view what) {
  // The bytes of texels in one row, without padding. A width of 100 with 4-byte texels gives 400.
  const std::uint64_t row = std::uint64_t{s.width} * bytes_per_texel(f);
  // Zero stands for an absent stride. That gets past the next test only for a copy of at most one
  // row, where the stride is multiplied by zero in the size computed below.
  const std::uint32_t bpr = l.bytes_per_row.value_or(0);
  if ((s.height > 1 || s.depth_or_array_layers > 1) && !l.bytes_per_row) {
    return fmt::format("{}: bytes_per_row is needed for more than one row", what);
  }
  // A stride that is given must obey the rule even for a single row. For a row of 400 bytes, 400
  // is refused as unaligned and 256 as too short, while 512 is accepted.
  if (l.bytes_per_row && (bpr % 256 != 0 || bpr < row)) {
    return fmt::format("{}: bytes_per_row {} must be a multiple of 256 and hold a row of {} bytes", what, bpr, row);
  }
  // Without rows_per_image the images are packed one after another, each exactly as high as the
  // region.
  const std::uint32_t rpi = l.rows_per_image.value_or(s.height);
  if (rpi < s.height) return fmt::format("{}: rows_per_image {} is less than the height {}", what, rpi, s.height);
  if (l.offset % bytes_per_texel(f) != 0) return fmt::format("{}: offset {} is not a multiple of the texel size", what, l.offset);
  // An empty region needs no bytes. Returning here also keeps the two "- 1" terms below from
  // wrapping on unsigned zero, and it comes after the layout rules so that those still apply to
  // empty copies.
  if (s.width == 0 || s.height == 0 || s.depth_or_array_layers == 0) return std::nullopt;
  // Full strides are counted up to the last row of the last image, and that row counts only its
  // texels. For 100x50x2 with 4-byte texels, a stride of 512 and 50 rows per image, this is 512 *
  // (50 * 1 + 49) + 400 = 51088, so the buffer need not hold the final row's padding.
  const std::uint64_t need =
      std::uint64_t{bpr} * (std::uint64_t{rpi} * (s.depth_or_array_layers - 1) + (s.height - 1)) + row;
  // Comparing offset first makes the subtraction valid, and subtracting instead of adding avoids
  // an overflow of offset + need.
  if (l.offset > b.desc.size || need > b.desc.size - l.offset) {
    return fmt::format("{}: {} bytes at offset {} do not fit buffer {} (size {})", what, need, l.offset, q(b.label),
                       b.desc.size);
  }
  return std::nullopt;
}

// Replaces the optional layout fields by definite numbers for the recorded command. Call it only
// after check_layout(): an absent bytes_per_row then means at most one row, so the unpadded row
// size filled in here, which may not be a multiple of 256, never separates two rows.
detail::BufferLayoutRec layout_rec(const std::shared_ptr<detail::BufferImpl>& b, const ImageCopyBuffer& l, Extent3d s,
                                   TextureFormat f) {
  return {b, l.offset, l.bytes_per_row.value_or(s.width * bytes_per_texel(f)), l.rows_per_image.value_or(s.height)};
}

}  // namespace

void CommandEncoder::copy_buffer_to_buffer(const Buffer& src, std::uint64_t src_offset, const Buffer& dst,
                                           std::uint64_t dst_offset, std::uint64_t size) {
  if (!usable(state_)) return;
  const auto& s = Access::impl(src);
  const auto& d = Access::impl(dst);
  const char* what = "copy_buffer_to_buffer";
  // The source is checked in full before the destination, so when both are bad only the source is
  // reported.
  if (auto e = check_buffer(s, BufferUsages::COPY_SRC, "COPY_SRC", what)) return report(state_, *e);
  if (auto e = check_buffer(d, BufferUsages::COPY_DST, "COPY_DST", what)) return report(state_, *e);
  // Refuses any copy within one buffer, even between ranges that do not overlap. Both pointers are
  // known to be non-null by now, so equality means a real shared buffer.
  if (s == d) return report(state_, fmt::format("{}: source and destination are one buffer {}", what, q(s->label)));
  if (size % 4 != 0 || src_offset % 4 != 0 || dst_offset % 4 != 0) {
    return report(state_, fmt::format("{}: offsets and size must be multiples of 4", what));
  }
  // Written as a subtraction so that a huge size cannot wrap the sum. In a 256-byte buffer at
  // offset 200, a size of 56 fits and 60 is refused.
  if (src_offset > s->desc.size || size > s->desc.size - src_offset) {
    return report(state_, fmt::format("{}: bytes {}..{} are past the end of buffer {} (size {})", what, src_offset,
                                      src_offset + size, q(s->label), s->desc.size));
  }
  if (dst_offset > d->desc.size || size > d->desc.size - dst_offset) {
    return report(state_, fmt::format("{}: bytes {}..{} are past the end of buffer {} (size {})", what, dst_offset,
                                      dst_offset + size, q(d->label), d->desc.size));
  }
  // An empty copy is valid but leaves no command and no resource reference. The test stands after
  // the checks so that an empty copy with bad arguments is still reported.
  if (size == 0) return;
  auto& cb = *state_->cb;
  cb.commands.push_back(detail::CopyBufferToBufferCmd{s, d, src_offset, dst_offset, size});
  add_unique(cb.buffers, s);
  add_unique(cb.buffers, d);
}

// The order of the checks matters: null pointers in the arguments, then each object, then the
// region, then the buffer layout, because each step reads what the one before has proved usable.
void CommandEncoder::copy_buffer_to_texture(const ImageCopyBuffer& src, const ImageCopyTexture& dst, Extent3d size) {
  if (!usable(state_)) return;
  const char* what = "copy_buffer_to_texture";
  if (src.buffer == nullptr || dst.texture == nullptr) return report(state_, fmt::format("{}: missing object", what));
  const auto& b = Access::impl(*src.buffer);
  const auto& t = Access::impl(*dst.texture);
  if (auto e = check_buffer(b, BufferUsages::COPY_SRC, "COPY_SRC", what)) return report(state_, *e);
  if (auto e = check_texture(t, TextureUsages::COPY_DST, "COPY_DST", what)) return report(state_, *e);
  if (auto e = check_texture_region(*t, dst.mip_level, dst.origin, size, what)) return report(state_, *e);
  // The texel size comes from the texture's format, since the buffer has no format of its own.
  if (auto e = check_layout(*b, src, t->desc.format, size, what)) return report(state_, *e);
  // Region and layout have been validated even for an empty extent; only the recording is skipped.
  if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0) return;
  auto& cb = *state_->cb;
  cb.commands.push_back(
      detail::CopyBufferToTextureCmd{layout_rec(b, src, size, t->desc.format), {t, dst.mip_level, dst.origin}, size});
  add_unique(cb.buffers, b);
  add_unique(cb.textures, t);
}

// Mirrors copy_buffer_to_texture() with the usages swapped: the texture needs COPY_SRC and the
// buffer COPY_DST. The region is still checked against the texture and the layout against the
// buffer, whichever way the data flows.
void CommandEncoder::copy_texture_to_buffer(const ImageCopyTexture& src, const ImageCopyBuffer& dst, Extent3d size) {
  if (!usable(state_)) return;
  const char* what = "copy_texture_to_buffer";
  if (src.texture == nullptr || dst.buffer == nullptr) return report(state_, fmt::format("{}: missing object", what));
  const auto& t = Access::impl(*src.texture);
  const auto& b = Access::impl(*dst.buffer);
  if (auto e = check_texture(t, TextureUsages::COPY_SRC, "COPY_SRC", what)) return report(state_, *e);
  if (auto e = check_buffer(b, BufferUsages::COPY_DST, "COPY_DST", what)) return report(state_, *e);
  if (auto e = check_texture_region(*t, src.mip_level, src.origin, size, what)) return report(state_, *e);
  if (auto e = check_layout(*b, dst, t->desc.format, size, what)) return report(state_, *e);
  if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0) return;
  auto& cb = *state_->cb;
  cb.commands.push_back(
      detail::CopyTextureToBufferCmd{{t, src.mip_level, src.origin}, layout_rec(b, dst, size, t->desc.format), size});
  add_unique(cb.buffers, b);
  add_unique(cb.textures, t);
}

void CommandEncoder::copy_texture_to_texture(const ImageCopyTexture& src, const ImageCopyTexture& dst, Extent3d size) {
  if (!usable(state_)) return;
  const char* what = "copy_texture_to_texture";
  if (src.texture == nullptr || dst.texture == nullptr) return report(state_, fmt::format("{}: missing object", what));
  const auto& s = Access::impl(*src.texture);
  const auto& d = Access::impl(*dst.texture);
  if (auto e = check_texture(s, TextureUsages::COPY_SRC, "COPY_SRC", what)) return report(state_, *e);
  if (auto e = check_texture(d, TextureUsages::COPY_DST, "COPY_DST", what)) return report(state_, *e);
  // Formats need not be equal, only compatible by formats_copy_compatible(). Both textures have
  // passed check_texture() by this point, so reading their descriptions is valid.
  if (!detail::formats_copy_compatible(s->desc.format, d->desc.format)) {
    return report(state_, fmt::format("{}: formats {} and {} differ", what, name(s->desc.format), name(d->desc.format)));
  }
  // The whole texture is compared, so a copy between two mip levels or two layers of one texture
  // is refused as well.
  if (s == d) return report(state_, fmt::format("{}: source and destination are one texture {}", what, q(s->label)));
  // One extent serves both sides, but each side is measured at its own mip level and origin, so
  // the same size can fit the source and fail on the destination.
  if (auto e = check_texture_region(*s, src.mip_level, src.origin, size, what)) return report(state_, *e);
  if (auto e = check_texture_region(*d, dst.mip_level, dst.origin, size, what)) return report(state_, *e);
  if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0) return;
  auto& cb = *state_->cb;
  cb.commands.push_back(
      detail::CopyTextureToTextureCmd{{s, src.mip_level, src.origin}, {d, dst.mip_level, dst.origin}, size});
  add_unique(cb.textures, s);
  add_unique(cb.textures, d);
}

void CommandEncoder::clear_buffer(const Buffer& buffer, std::uint64_t offset, std::optional<std::uint64_t> size) {
  if (!usable(state_)) return;
  const auto& b = Access::impl(buffer);
  const char* what = "clear_buffer";
  if (auto e = check_buffer(b, BufferUsages::COPY_DST, "COPY_DST", what)) return report(state_, *e);
  // Must precede the default below, where size - offset would wrap to a huge number if offset were
  // past the end.
  if (offset > b->desc.size) return report(state_, fmt::format("{}: offset {} is past the end", what, offset));
  // Without a size the clear runs to the end of the buffer: 100 bytes from offset 40 gives 60.
  const std::uint64_t n = size.value_or(b->desc.size - offset);
  // The rule covers the derived size too, so clearing a 10-byte buffer from offset 4 without a
  // size, which makes 6 bytes, is refused.
  if (offset % 4 != 0 || n % 4 != 0) return report(state_, fmt::format("{}: offset and size must be multiples of 4", what));
  if (n > b->desc.size - offset) {
    return report(state_, fmt::format("{}: bytes {}..{} are past the end of buffer {} (size {})", what, offset,
                                      offset + n, q(b->label), b->desc.size));
  }
  if (n == 0) return;
  state_->cb->commands.push_back(detail::ClearBufferCmd{b, offset, n});
  add_unique(state_->cb->buffers, b);
}

// Hands out the command buffer that the encoder has been filling, not a copy. An encoder without
// state yields an empty CommandBuffer and no error.
CommandBuffer CommandEncoder::finish() {
  CommandBuffer out;
  if (!state_) return out;
  // A second call gets a fresh command buffer marked invalid, so the one handed out by the first
  // call is left untouched.
  if (state_->finished) {
    if (state_->core) state_->core->report(ErrorFilter::Validation, "finish: the encoder is already finished");
    auto bad = std::make_shared<detail::CommandBufferImpl>();
    bad->valid = false;
    Access::impl(out) = bad;
    return out;
  }
  // From here on usable() is false, so later commands on this encoder are dropped silently. A pass
  // that ends after this point also records nothing, which keeps the command buffer already handed
  // out from changing.
  state_->finished = true;
  if (state_->pass_open && state_->core && !state_->core->is_lost()) {
    state_->core->report(ErrorFilter::Validation, "finish: a pass is still open");
    // The caller still receives this command buffer, but marked invalid, because the open pass has
    // not been recorded in it.
    state_->cb->valid = false;
  }
  Access::impl(out) = state_->cb;
  return out;
}

// ---- render passes ---------------------------------------------------------------------------------

RenderPass CommandEncoder::begin_render_pass(const RenderPassDescriptor& desc) {
  // The caller receives a pass object in every case. When beginning fails, the pass has valid =
  // false, and pass_usable() then turns its commands into silent no-ops, so one mistake does not
  // cause a chain of errors.
  auto st = std::make_unique<detail::PassState>();
  st->encoder = state_;
  st->render.label = desc.label;
  if (!usable(state_)) {
    st->valid = false;
    return Access::make_render_pass(std::move(st));
  }
  if (state_->pass_open) {
    report(state_, fmt::format("begin_render_pass {}: another pass is open", q(desc.label)));
    st->valid = false;
    return Access::make_render_pass(std::move(st));
  }
  // Set before the attachments are checked, so a pass that fails below still holds the encoder
  // until it is ended or destroyed.
  state_->pass_open = true;
  // Moves st into the returned pass, so st is null afterwards and every use must be "return
  // fail(...)".
  auto fail = [&](std::string m) {
    report(state_, std::move(m));
    st->valid = false;
    return Access::make_render_pass(std::move(st));
  };
  const std::string n = q(desc.label);
  if (desc.color_attachments.empty() && !desc.depth_stencil_attachment) {
    return fail(fmt::format("RenderPass {}: no attachment", n));
  }
  if (desc.color_attachments.size() > state_->core->limits.max_color_attachments) {
    return fail(fmt::format("RenderPass {}: too many colour attachments", n));
  }
  // The first attachment checked sets the pass's width, height and sample count, and the rest must
  // match it. In a pass without colour attachments the depth attachment takes that role.
  bool first = true;
  // Returns a message instead of failing directly, so that the caller can return the failed pass.
  // The depth argument says which kind of attachment the view is meant for.
  auto check_view = [&](const TextureView* view, bool depth) -> std::optional<std::string> {
    if (view == nullptr || !view->valid()) return fmt::format("RenderPass {}: invalid attachment view", n);
    const auto& v = Access::impl(*view);
    const auto& t = *v->texture;
    if (!t.desc.usage.has(TextureUsages::RENDER_ATTACHMENT)) {
      return fmt::format("RenderPass {}: texture {} lacks RENDER_ATTACHMENT usage", n, q(t.label));
    }
    // An attachment is one two-dimensional image, so a view over several mips or layers is
    // refused.
    if (v->mip_count != 1 || v->layer_count != 1) {
      return fmt::format("RenderPass {}: attachment of texture {} is not one mip level and layer", n, q(t.label));
    }
    // Catches both mistakes at once: a depth format used as a colour attachment, and a colour
    // format used as the depth attachment.
    if (depth != is_depth(v->format)) {
      return fmt::format("RenderPass {}: texture {} of format {} in the wrong kind of attachment", n, q(t.label),
                         name(v->format));
    }
    const Extent3d sz = v->mip_size();
    // The size is that of the view, not of the whole texture. After an 800x600 colour attachment
    // with 4 samples, an 800x600 depth view with 1 sample is refused.
    if (first) {
      st->render.width = sz.width;
      st->render.height = sz.height;
      st->render.samples = t.desc.sample_count;
      first = false;
    } else if (sz.width != st->render.width || sz.height != st->render.height ||
               t.desc.sample_count != st->render.samples) {
      return fmt::format("RenderPass {}: attachments differ in size or sample count ({}x{}x{} against {}x{}x{})", n,
                         sz.width, sz.height, t.desc.sample_count, st->render.width, st->render.height,
                         st->render.samples);
    }
    return std::nullopt;
  };
  for (const RenderPassColorAttachment& a : desc.color_attachments) {
    if (auto e = check_view(a.view, false)) return fail(*e);
    detail::ColorAttachmentRec rec;
    rec.view = Access::impl(*a.view);
    rec.clear = a.load.clear;
    rec.store = a.store;
    // A resolve target does not go through check_view(), because its sample count must differ from
    // the pass's: it is single-sampled while the attachment is multisampled. Its other rules are
    // therefore tested here.
    if (a.resolve_target != nullptr) {
      if (!a.resolve_target->valid()) return fail(fmt::format("RenderPass {}: invalid resolve target", n));
      const auto& r = Access::impl(*a.resolve_target);
      const Extent3d rs = r->mip_size();
      if (rec.view->texture->desc.sample_count == 1 || r->texture->desc.sample_count != 1 ||
          !r->texture->desc.usage.has(TextureUsages::RENDER_ATTACHMENT) || r->format != rec.view->format ||
          rs.width != st->render.width || rs.height != st->render.height || r->mip_count != 1 || r->layer_count != 1) {
        return fail(fmt::format(
            "RenderPass {}: resolve target {} must be a single-sampled render attachment of the attachment's size and "
            "format, for a multisampled attachment",
            n, q(r->texture->label)));
      }
      rec.resolve = r;
      // Resolve targets count as attachments too, so set_group() refuses to bind them for the
      // length of the pass.
      st->attachments.push_back(r->texture);
    }
    // Recorded per texture rather than per view, so binding any other mip or layer of an attached
    // texture is refused as well.
    st->attachments.push_back(rec.view->texture);
    // Kept in attachment order, because set_pipeline() compares this list with the pipeline's
    // targets position by position. It has to be read before rec is moved away on the next line.
    st->color_formats.push_back(rec.view->format);
    st->render.colors.push_back(std::move(rec));
  }
  if (desc.depth_stencil_attachment) {
    const auto& d = *desc.depth_stencil_attachment;
    if (auto e = check_view(d.view, true)) return fail(*e);
    detail::DepthAttachmentRec rec{Access::impl(*d.view), d.depth_clear, d.depth_store};
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too. A
    // pass that gives no clear value skips the test.
    if (d.depth_clear && !(*d.depth_clear >= 0.0f && *d.depth_clear <= 1.0f)) {
      return fail(fmt::format("RenderPass {}: depth clear value outside 0..1", n));
    }
    st->attachments.push_back(rec.view->texture);
    st->depth_format = rec.view->format;
    st->render.depth = std::move(rec);
  }
  // Sized once from the device limits. set_group() and set_vertex_buffer() check their index
  // against these sizes, while the draw checks index them directly.
  st->groups.resize(state_->core->limits.max_bind_groups);
  st->vertex_bound.assign(state_->core->limits.max_vertex_buffers, false);
  return Access::make_render_pass(std::move(st));
}

namespace {

// Tested first by every pass command. It is false for a moved-from pass (null state), one that
// failed to begin, one that has ended, and one whose encoder is finished or lost. When it is true,
// st->encoder and its core can be dereferenced.
bool pass_usable(const std::unique_ptr<detail::PassState>& st) {
  return st && st->valid && !st->ended && usable(st->encoder);
}

void pass_error(const std::unique_ptr<detail::PassState>& st, std::string m) { report(st->encoder, std::move(m)); }

// The compute flag decides which of the two records carries the label; the other record stays
// unused.
std::string pass_name(const detail::PassState& st) { return q(st.compute ? st.comp.label : st.render.label); }

// Checks and records a bind group for either kind of pass.
bool set_group(const std::unique_ptr<detail::PassState>& st, std::uint32_t index, const BindGroup& group,
               std::span<const std::uint32_t> offsets, detail::SetBindGroupCmd& out) {
  const auto& core = st->encoder->core;
  const std::string n = pass_name(*st);
  if (index >= core->limits.max_bind_groups) {
    pass_error(st, fmt::format("Pass {}: bind group index {} is beyond max_bind_groups", n, index));
    return false;
  }
  const auto& g = Access::impl(group);
  if (!g || !g->valid) {
    pass_error(st, fmt::format("Pass {}: invalid bind group at index {}", n, index));
    return false;
  }
  // Dynamic offsets: one per dynamic binding, in binding order, aligned and in range.
  std::size_t k = 0;
  // Entries and resources run in parallel by index i, while k counts only the dynamic bindings.
  // With a dynamic uniform buffer, a texture and a dynamic storage buffer, offsets {256, 512} go
  // to entries 0 and 2, and k ends at 2.
  for (std::size_t i = 0; i < g->layout->entries.size(); ++i) {
    const auto* bl = std::get_if<BufferBindingLayout>(&g->layout->entries[i].type);
    if (bl == nullptr || !bl->has_dynamic_offset) continue;
    // Stops before reading past the end of the span when too few offsets are given.
    if (k >= offsets.size()) {
      pass_error(st, fmt::format("Pass {}: bind group {} needs more dynamic offsets", n, q(g->label)));
      return false;
    }
    const auto& r = g->resources[i];
    const std::uint32_t align = bl->type == BufferBindingLayout::Type::Uniform
                                    ? core->limits.min_uniform_buffer_offset_alignment
                                    : core->limits.min_storage_buffer_offset_alignment;
    // The dynamic offset is added to the binding's own offset, and the whole bound range must
    // still fit. For a binding at 256 of size 64 in a 1024-byte buffer, 512 ends at 832 and fits,
    // while 768 ends at 1088 and is refused.
    if (offsets[k] % align != 0 || r.offset + offsets[k] + r.size > r.buffer->desc.size) {
      pass_error(st, fmt::format("Pass {}: dynamic offset {} of bind group {} is unaligned or out of range", n,
                                 offsets[k], q(g->label)));
      return false;
    }
    ++k;
  }
  // Too few offsets were caught inside the loop, so a difference here means too many.
  if (k != offsets.size()) {
    pass_error(st, fmt::format("Pass {}: bind group {} takes {} dynamic offsets, {} given", n, q(g->label), k,
                               offsets.size()));
    return false;
  }
  for (const auto& r : g->resources) {
    // A texture cannot be drawn to and bound in the same pass. A compute pass has no attachments,
    // so this never matches there.
    if (r.view && std::find(st->attachments.begin(), st->attachments.end(), r.view->texture) != st->attachments.end()) {
      pass_error(st, fmt::format("Pass {}: texture {} is bound by {} and is an attachment of the pass", n,
                                 q(r.view->texture->label), q(g->label)));
      return false;
    }
    if (r.view && r.view->texture->destroyed) {
      pass_error(st, fmt::format("Pass {}: bind group {} uses destroyed texture {}", n, q(g->label),
                                 q(r.view->texture->label)));
      return false;
    }
  }
  auto& cb = *st->encoder->cb;
  // Done only once every check has passed, so a refused group leaves the command buffer's lists
  // and the previously bound group as they were.
  for (const auto& r : g->resources) {
    if (r.buffer) add_unique(cb.buffers, r.buffer);
    if (r.view) add_unique(cb.textures, r.view->texture);
  }
  // The offsets are copied because the span points at the caller's memory, which need not outlive
  // the call.
  out = {index, g, std::vector<std::uint32_t>(offsets.begin(), offsets.end())};
  st->groups[index] = g;
  return true;
}

// The bind groups a pipeline layout needs are bound and match.
bool groups_ready(const std::unique_ptr<detail::PassState>& st, const detail::PipelineLayoutImpl& layout,
                  std::string_view what) {
  // Only the indices that the pipeline layout names are checked, so extra groups bound at higher
  // indices do no harm. The layout must not have more groups than st->groups, which has
  // max_bind_groups entries.
  for (std::size_t i = 0; i < layout.groups.size(); ++i) {
    const auto& g = st->groups[i];
    if (!g) {
      pass_error(st, fmt::format("Pass {}: {} without a bind group at index {}", pass_name(*st), what, i));
      return false;
    }
    if (!detail::same_layout(*g->layout, *layout.groups[i])) {
      pass_error(st, fmt::format("Pass {}: {}: bind group {} at index {} does not match the pipeline's layout",
                                 pass_name(*st), what, q(g->label), i));
      return false;
    }
  }
  return true;
}

// Runs at each draw rather than when state is set, so pipeline, groups and buffers may be set in
// any order before it.
bool draw_ready(const std::unique_ptr<detail::PassState>& st, bool indexed) {
  if (!st->pipeline) {
    pass_error(st, fmt::format("Pass {}: draw without a pipeline", pass_name(*st)));
    return false;
  }
  if (!groups_ready(st, *st->pipeline->layout, "draw")) return false;
  for (std::size_t i = 0; i < st->pipeline->buffers.size(); ++i) {
    // A slot without attributes is never read by the pipeline, so it may stay unbound.
    if (!st->pipeline->buffers[i].attributes.empty() && !st->vertex_bound[i]) {
      pass_error(st, fmt::format("Pass {}: draw without the vertex buffer in slot {}", pass_name(*st), i));
      return false;
    }
  }
  if (indexed && !st->index_bound) {
    pass_error(st, fmt::format("Pass {}: draw_indexed without an index buffer", pass_name(*st)));
    return false;
  }
  return true;
}

}  // namespace

// Reached from end(), from move assignment and from the destructor; the ended flag makes every
// call after the first do nothing.
void detail::PassState::finish() {
  if (ended) return;
  ended = true;
  // A pass begun on an encoder without state has nothing to release or record.
  if (!encoder) return;
  encoder->pass_open = false;
  // An invalid pass, or one whose encoder was finished or lost in the meantime, is dropped whole.
  if (!valid || !usable(encoder)) return;
  auto& cb = *encoder->cb;
  if (compute) {
    // The pass enters the command buffer as a single command holding its own command list, placed
    // where the pass ends.
    cb.commands.push_back(std::move(comp));
  } else {
    // Attachment textures are registered here rather than at the beginning, so a pass that failed
    // adds none. This has to come before render is moved into the command list, which empties it.
    for (const auto& a : render.colors) {
      add_unique(cb.textures, a.view->texture);
      if (a.resolve) add_unique(cb.textures, a.resolve->texture);
    }
    if (render.depth) add_unique(cb.textures, render.depth->view->texture);
    cb.commands.push_back(std::move(render));
  }
}

// The source is left with a null state, so its destructor does not end the pass that has moved on.
RenderPass::RenderPass(RenderPass&&) noexcept = default;
// The pass being overwritten is finished first; otherwise its commands would be lost and its
// encoder would still count a pass as open. The self-assignment test keeps a pass from ending
// itself.
RenderPass& RenderPass::operator=(RenderPass&& o) noexcept {
  if (this != &o) {
    if (state_) state_->finish();
    state_ = std::move(o.state_);
  }
  return *this;
}
// Dropping a pass without calling end() still records it, provided the encoder has not been
// finished by then.
RenderPass::~RenderPass() {
  if (state_) state_->finish();
}

// A refused pipeline leaves the one set before in place, so a following draw is checked against
// the older one.
void RenderPass::set_pipeline(const RenderPipeline& pipeline) {
  if (!pass_usable(state_)) return;
  const auto& p = Access::impl(pipeline);
  const std::string n = pass_name(*state_);
  if (!p || !p->valid) return pass_error(state_, fmt::format("Pass {}: invalid pipeline", n));
  std::vector<TextureFormat> formats;
  for (const auto& t : p->targets) formats.push_back(t.format);
  // Count, order and formats must all agree: a pipeline with one target does not fit a pass with
  // two attachments, even if the first formats match.
  if (formats != state_->color_formats) {
    std::string want, have;
    for (auto f : formats) want += std::string(want.empty() ? "" : ", ") + std::string(name(f));
    for (auto f : state_->color_formats) have += std::string(have.empty() ? "" : ", ") + std::string(name(f));
    return pass_error(state_, fmt::format("Pass {}: pipeline {} targets [{}] but the pass has [{}]", n, q(p->label),
                                          want, have));
  }
  if (p->multisample.count != state_->render.samples) {
    return pass_error(state_, fmt::format("Pass {}: pipeline {} has {} samples, the pass {}", n, q(p->label),
                                          p->multisample.count, state_->render.samples));
  }
  // Both sides are optionals, so two absent depth formats match, while a pipeline with depth in a
  // pass without it, or the reverse, is refused.
  const std::optional<TextureFormat> pd =
      p->depth_stencil ? std::optional<TextureFormat>(p->depth_stencil->format) : std::nullopt;
  if (pd != state_->depth_format) {
    return pass_error(state_, fmt::format("Pass {}: pipeline {} depth format differs from the pass's", n, q(p->label)));
  }
  state_->pipeline = p;
  state_->render.cmds.push_back(detail::SetPipelineCmd{p});
}

void RenderPass::set_bind_group(std::uint32_t index, const BindGroup& group, std::span<const std::uint32_t> offsets) {
  if (!pass_usable(state_)) return;
  detail::SetBindGroupCmd cmd;
  // set_group() fills cmd only on success, so a failed check adds nothing to the pass.
  if (set_group(state_, index, group, offsets, cmd)) state_->render.cmds.push_back(std::move(cmd));
}

void RenderPass::set_vertex_buffer(std::uint32_t slot, const Buffer& buffer, std::uint64_t offset,
                                   std::optional<std::uint64_t> size) {
  if (!pass_usable(state_)) return;
  const auto& b = Access::impl(buffer);
  const std::string n = pass_name(*state_);
  if (slot >= state_->vertex_bound.size()) return pass_error(state_, fmt::format("Pass {}: vertex slot {} out of range", n, slot));
  if (auto e = check_buffer(b, BufferUsages::VERTEX, "VERTEX", "set_vertex_buffer")) return pass_error(state_, *e);
  // An offset past the end gives 0 here instead of a wrapped difference, and the next test then
  // refuses it because of the offset itself. For a 100-byte buffer, offset 40 gives 60 bytes.
  const std::uint64_t s = size.value_or(offset <= b->desc.size ? b->desc.size - offset : 0);
  if (offset % 4 != 0 || offset > b->desc.size || s > b->desc.size - offset) {
    return pass_error(state_, fmt::format("Pass {}: vertex range {}+{} does not fit buffer {}", n, offset, s, q(b->label)));
  }
  // Nothing clears this flag during the pass, so a slot once bound satisfies later draws with
  // other pipelines too.
  state_->vertex_bound[slot] = true;
  // The buffer joins the command buffer's list at once, while the command itself waits in the pass
  // until the pass ends.
  add_unique(state_->encoder->cb->buffers, b);
  state_->render.cmds.push_back(detail::SetVertexBufferCmd{slot, b, offset, s});
}

void RenderPass::set_index_buffer(const Buffer& buffer, IndexFormat format, std::uint64_t offset,
                                  std::optional<std::uint64_t> size) {
  if (!pass_usable(state_)) return;
  const auto& b = Access::impl(buffer);
  const std::string n = pass_name(*state_);
  if (auto e = check_buffer(b, BufferUsages::INDEX, "INDEX", "set_index_buffer")) return pass_error(state_, *e);
  const std::uint64_t s = size.value_or(offset <= b->desc.size ? b->desc.size - offset : 0);
  // The offset must be a multiple of the index size: 6 is accepted for Uint16 and refused for
  // 4-byte indices.
  const std::uint64_t unit = format == IndexFormat::Uint16 ? 2 : 4;
  if (offset % unit != 0 || offset > b->desc.size || s > b->desc.size - offset) {
    return pass_error(state_, fmt::format("Pass {}: index range {}+{} does not fit buffer {}", n, offset, s, q(b->label)));
  }
  state_->index_bound = true;
  add_unique(state_->encoder->cb->buffers, b);
  state_->render.cmds.push_back(detail::SetIndexBufferCmd{b, format, offset, s});
}

void RenderPass::set_viewport(float x, float y, float w, float h, float min_depth, float max_depth) {
  if (!pass_usable(state_)) return;
  // WebGPU's current rule: a viewport may reach beyond the attachment (a
  // view partly off the target keeps its scale), within ±2 × the largest 2D
  // texture, or the device's own range where that is narrower. NaN fails
  // every comparison.
  const detail::DeviceCore& core = *state_->encoder->core;
  // With a largest 2D texture of 8192 this is 16384, so before the device's own range narrows it
  // the viewport may span -16384 to 16383.
  const float reach = 2.0f * static_cast<float>(core.limits.max_texture_dimension_2d);
  const float lo = std::max(-reach, core.viewport_bounds[0]);
  const float hi = std::min(reach - 1, core.viewport_bounds[1]);
  // The origin is held against the lower bound and the far edge against the upper one; the size
  // has its own device limit. A width or height of zero is allowed, and so are equal depths.
  if (!(x >= lo && y >= lo && w >= 0 && h >= 0 && w <= core.viewport_max[0] && h <= core.viewport_max[1] &&
        x + w <= hi && y + h <= hi && min_depth >= 0 && max_depth <= 1 && min_depth <= max_depth)) {
    return pass_error(state_, fmt::format("Pass {}: viewport ({}, {}, {}, {}) depth {}..{} is outside the bounds {}..{}",
                                          pass_name(*state_), x, y, w, h, min_depth, max_depth, lo, hi));
  }
  state_->render.cmds.push_back(detail::SetViewportCmd{x, y, w, h, min_depth, max_depth});
}

void RenderPass::set_scissor_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  if (!pass_usable(state_)) return;
  // Unlike the viewport, the scissor must lie wholly inside the attachment. At a width of 800, x =
  // 700 takes w = 100 but not 101. The 64-bit sum keeps large values from wrapping into range.
  if (std::uint64_t{x} + w > state_->render.width || std::uint64_t{y} + h > state_->render.height) {
    return pass_error(state_, fmt::format("Pass {}: scissor ({}, {}, {}, {}) is outside the {}x{} attachment",
                                          pass_name(*state_), x, y, w, h, state_->render.width, state_->render.height));
  }
  state_->render.cmds.push_back(detail::SetScissorCmd{x, y, w, h});
}

void RenderPass::draw(std::uint32_t vertex_count, std::uint32_t instance_count, std::uint32_t first_vertex,
                      std::uint32_t first_instance) {
  // The short circuit matters: draw_ready() reads the state, which may be null until pass_usable()
  // has passed. Zero counts are not refused and are recorded as given.
  if (!pass_usable(state_) || !draw_ready(state_, false)) return;
  state_->render.cmds.push_back(detail::DrawCmd{vertex_count, instance_count, first_vertex, first_instance});
}

void RenderPass::draw_indexed(std::uint32_t index_count, std::uint32_t instance_count, std::uint32_t first_index,
                              std::int32_t base_vertex, std::uint32_t first_instance) {
  // Passing true adds the demand for an index buffer to the checks of a plain draw.
  if (!pass_usable(state_) || !draw_ready(state_, true)) return;
  state_->render.cmds.push_back(
      detail::DrawIndexedCmd{index_count, instance_count, first_index, base_vertex, first_instance});
}

void RenderPass::end() {
  // The state is kept after the end, so later commands see the ended flag and return, and the
  // destructor finds nothing left to do.
  if (state_) state_->finish();
}

// ---- compute passes ---------------------------------------------------------------------------------

ComputePass CommandEncoder::begin_compute_pass(const ComputePassDescriptor& desc) {
  auto st = std::make_unique<detail::PassState>();
  // Set before anything can fail, because pass_name() and PassState::finish() choose between the
  // compute and render records by this flag.
  st->compute = true;
  st->encoder = state_;
  st->comp.label = desc.label;
  if (!usable(state_)) {
    st->valid = false;
    return Access::make_compute_pass(std::move(st));
  }
  if (state_->pass_open) {
    report(state_, fmt::format("begin_compute_pass {}: another pass is open", q(desc.label)));
    st->valid = false;
    return Access::make_compute_pass(std::move(st));
  }
  state_->pass_open = true;
  // Only bind group slots are prepared; attachments, formats and vertex slots belong to render
  // passes and stay empty.
  st->groups.resize(state_->core->limits.max_bind_groups);
  return Access::make_compute_pass(std::move(st));
}

ComputePass::ComputePass(ComputePass&&) noexcept = default;
// Same rule as for RenderPass: the overwritten pass is finished, and so recorded, before the new
// state moves in.
ComputePass& ComputePass::operator=(ComputePass&& o) noexcept {
  if (this != &o) {
    if (state_) state_->finish();
    state_ = std::move(o.state_);
  }
  return *this;
}
// Ends the pass if end() was not called, so its dispatches still reach the command buffer.
ComputePass::~ComputePass() {
  if (state_) state_->finish();
}

void ComputePass::set_pipeline(const ComputePipeline& pipeline) {
  if (!pass_usable(state_)) return;
  const auto& p = Access::impl(pipeline);
  if (!p || !p->valid) return pass_error(state_, fmt::format("Pass {}: invalid pipeline", pass_name(*state_)));
  // Remembered so that dispatch_workgroups() can check the bound groups against this pipeline's
  // layout; the command below is what gets recorded.
  state_->compute_pipeline = p;
  state_->comp.cmds.push_back(detail::SetComputePipelineCmd{p});
}

void ComputePass::set_bind_group(std::uint32_t index, const BindGroup& group, std::span<const std::uint32_t> offsets) {
  if (!pass_usable(state_)) return;
  detail::SetBindGroupCmd cmd;
  if (set_group(state_, index, group, offsets, cmd)) state_->comp.cmds.push_back(std::move(cmd));
}

void ComputePass::dispatch_workgroups(std::uint32_t x, std::uint32_t y, std::uint32_t z) {
  if (!pass_usable(state_)) return;
  // Must come before groups_ready(), whose argument dereferences the pipeline.
  if (!state_->compute_pipeline) return pass_error(state_, fmt::format("Pass {}: dispatch without a pipeline", pass_name(*state_)));
  if (!groups_ready(state_, *state_->compute_pipeline->layout, "dispatch")) return;
  const std::uint32_t m = state_->encoder->core->limits.max_compute_workgroups_per_dimension;
  // The limit holds for each dimension separately, not for the product. With a limit of 65535,
  // (65535, 2, 1) passes and (65536, 1, 1) does not. Zero is accepted and recorded.
  if (x > m || y > m || z > m) {
    return pass_error(state_, fmt::format("Pass {}: dispatch ({}, {}, {}) exceeds max_compute_workgroups_per_dimension ({})",
                                          pass_name(*state_), x, y, z, m));
  }
  state_->comp.cmds.push_back(detail::DispatchCmd{x, y, z});
}

void ComputePass::end() {
  if (state_) state_->finish();
}

}  // namespace platform_gpu
