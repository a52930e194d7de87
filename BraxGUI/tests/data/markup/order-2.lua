Order = Order .. 'file2,'
