/* Preloaded into the build's programs by scripts/with-hugepages: asks the kernel for transparent
 * huge pages on every large private anonymous mapping, which is where a compiler's heap lives
 * (GCC maps its garbage-collected heap directly; malloc's own arenas are covered by
 * glibc.malloc.hugetlb). Thread stacks and sparse reservations keep small pages. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/types.h>

typedef void *(*mmap_fn)(void *, size_t, int, int, int, off_t);

static size_t const large = (size_t)1 << 20;

static void *map(mmap_fn *real, char const *name, void *addr, size_t len, int prot, int flags, int fd,
                 off_t off) {
  if (!*real) *real = (mmap_fn)dlsym(RTLD_NEXT, name);
  if (!*real) return MAP_FAILED;
  void *p = (*real)(addr, len, prot, flags, fd, off);
  if (p != MAP_FAILED && len >= large && (flags & MAP_ANONYMOUS) && (flags & MAP_PRIVATE) &&
      !(flags & (MAP_STACK | MAP_NORESERVE | MAP_GROWSDOWN)) && (prot & PROT_WRITE))
    madvise(p, len, MADV_HUGEPAGE);
  return p;
}

void *mmap(void *addr, size_t len, int prot, int flags, int fd, off_t off) {
  static mmap_fn real;
  return map(&real, "mmap", addr, len, prot, flags, fd, off);
}

void *mmap64(void *addr, size_t len, int prot, int flags, int fd, off_t off) {
  static mmap_fn real;
  return map(&real, "mmap64", addr, len, prot, flags, fd, off);
}
